; A benchmark scene: the layers scene on an SA-1 cartridge. The SA-1 never rests. It does what games
; give it to do: it moves actors, looks for their collisions, rotates points and unpacks pictures.

                .include "sa1.inc"

TITLE           = "BRINDLEFOX SA-1"
SPRITE_COUNT    = 64
MAP_MODE        = SA1_MAP_MODE
CHIPS           = SA1_CHIPS
BATTERY_CODE    = SA1_BWRAM_32K

                .include "program.inc"
                .include "woodland_run.inc"

game_frame      = woodland_frame
game_vblank     = woodland_vblank
game_spare      = do_a_chore

ACTOR_COUNT     = 24
POINT_COUNT     = 8
REACH           = $1800                 ; actors nearer than this on both axes collide
PACKED_LENGTH   = 64

                .virtual $0000          ; I-RAM
rounds          .word ?
seed            .word ?
collisions      .word ?
sine            .word ?
cosine          .word ?
partial         .word ?
source          .long ?
run_length      .byte ?
actor_x         .fill 2 * ACTOR_COUNT
actor_y         .fill 2 * ACTOR_COUNT
speed_x         .fill 2 * ACTOR_COUNT
speed_y         .fill 2 * ACTOR_COUNT
                .endvirtual

rotated         = BWRAM_WINDOW
picture         = BWRAM + $2000

                .section code
game_setup      #open_sa1_ram
                #start_sa1 sa1_reset
                jmp woodland_setup

sa1_reset       #sa1_native
                stz MCNT
                #a16
                stz rounds
                stz collisions
                ldx #8 * ACTOR_COUNT - 2
-               jsr next_seed
                sta actor_x,x           ; and the three tables behind it
                dex
                dex
                bpl -

_round          jsr move_actors
                jsr count_collisions
                jsr rotate_points
                jsr unpack_picture
                inc rounds
                bra _round

; From here on the accumulator has 16 bits between routines.
next_seed       lda seed
                asl a
                asl a
                sec
                adc seed
                sta seed
                xba
                rts

; Moves every actor by a fraction of its speed, under gravity. At the floor it bounces.
move_actors     ldx #2 * (ACTOR_COUNT - 1)
_next           lda speed_x,x
                jsr _fraction
                adc actor_x,x
                sta actor_x,x
                lda speed_y,x
                clc
                adc #$0040
                sta speed_y,x
                jsr _fraction
                adc actor_y,x
                cmp #$E000
                bcc +
                sec
                lda #0
                sbc speed_y,x
                sta speed_y,x
                bra _done
+               sta actor_y,x
_done           dex
                dex
                bpl _next
                rts

_fraction       xba                     ; the signed high byte; returns with carry clear
                and #$00FF
                bit #$0080
                beq +
                ora #$FF00
+               clc
                rts

; Tests the first actor against all the others.
count_collisions
                ldy #2 * (ACTOR_COUNT - 1)
_next           lda actor_x,y
                sec
                sbc actor_x
                jsr _is_far
                bcs +
                lda actor_y,y
                sec
                sbc actor_y
                jsr _is_far
                bcs +
                inc collisions
+               dey
                dey
                bne _next
                rts

_is_far         bcs +
                eor #$FFFF
                inc a
+               cmp #REACH
                rts

; Leaves MA times `factor`, which has eight bits of fraction, in A.
scale_by        .macro factor
                lda \factor
                sta MB
                lda MR + 1
                .endm

; Turns the first actors about the origin, by an angle that grows with every round.
rotate_points   lda rounds
                and #$003F
                asl a
                tax
                lda _sines,x
                sta sine
                lda _sines + 2 * 16,x
                sta cosine
                ldx #2 * (POINT_COUNT - 1)
_next           lda actor_x,x
                sta MA
                #scale_by cosine
                sta partial
                lda actor_y,x
                sta MA
                #scale_by sine
                clc
                adc partial
                sta rotated,x
                dex
                dex
                bpl _next
                rts
_sines          .sint int(round(256 * sin(2 * pi * range(64 + 16) / 64)))

; Reads bytes of the sprites' sheet as run lengths and values, and unpacks them into BW-RAM.
unpack_picture  jsr next_seed
                and #$07FF
                clc
                adc #<>figures
                sta source
                php
                #a8
                lda #`figures
                sta source + 2
                ldx #0
                txy
_run            lda [source],y
                iny
                and #3
                sta run_length
                lda [source],y
                iny
-               sta picture,x
                inx
                dec run_length
                bpl -
                cpy #PACKED_LENGTH
                bne _run
                plp
                rts
                .endsection
