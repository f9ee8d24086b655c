; The demo: a fox in the evening wood. The control pad walks it about, and B or A makes it leap.
;
; Battery RAM (2 KB) counts the leaps, one for each press that finds the fox on the ground:
;
;   offset 0   the count, a little-endian word that stops at 9999
;   offset 2   "BF"; without this mark the count starts from 0
;
; To find the fox in a picture, look for its coat. Nothing else has that colour, which is red 31,
; green 14, blue 2 (0xFB82 in RGB565).

TITLE           = "BRINDLEFOX DEMO"
CHIPS           = $02                   ; ROM, RAM and a battery
BATTERY_CODE    = $01
DRIFTER_COUNT   = 14

                .include "program.inc"
                .include "art/paint.inc"
                .include "landscape.inc"
                .include "sprites.inc"
                .include "drifters.inc"

saved_leaps     = $700000
saved_mark      = $700002
MARK            = 'B' | 'F' << 8
MOST_LEAPS      = 9999

PAD_A           = $0080
PAD_RIGHT       = $0100
PAD_LEFT        = $0200
PAD_DOWN        = $0400
PAD_UP          = $0800
PAD_B           = $8000

; Where the top left corner of the fox may be on the screen.
FOX_LEFTMOST    = 24
FOX_RIGHTMOST   = 200
FOX_FARTHEST    = 152
FOX_NEAREST     = 170

LEAP_FRAMES     = 36
LEAP_HEIGHT     = 44
POSE_STANDING   = 0
POSE_LEAPING    = 1

COUNTER_X       = 16
COUNTER_Y       = 12

                .section direct
pad             .word ?
pressed         .word ?                 ; the buttons that were not held a frame ago
fox_x           .word ?
fox_y           .word ?
facing          .word ?                 ; SPRITE_HFLIP or 0
leap_time       .word ?                 ; frames until it lands
                .endsection

                .section code
game_setup      jsr landscape_setup
                jsr sprites_setup
                jsr drifters_setup
                #a16
                lda #(FOX_LEFTMOST + FOX_RIGHTMOST) / 2
                sta fox_x
                lda #(FOX_FARTHEST + FOX_NEAREST) / 2
                sta fox_y
                lda saved_mark
                cmp #MARK
                beq +
                lda #0
                sta saved_leaps
                lda #MARK
                sta saved_mark
+               #a8
                rts

game_frame      jsr read_pad
                #a16
                jsr walk
                jsr leap
                #a8
                jsr landscape_frame
                jsr sprites_begin
                jsr put_counter
                jsr put_player
                jsr put_drifters
                jmp sprites_end

game_vblank     jsr sprites_vblank
                jmp landscape_vblank

game_spare      wai
                rts

read_pad        lda HVBJOY              ; until the console has read it
                lsr a
                bcs read_pad
                #a16
                lda pad
                eor #$FFFF
                and JOY1L
                sta pressed
                lda JOY1L
                sta pad
                #a8
                rts

                .al
; The camera follows at half the fox's speed, and at its full speed once the fox is near an edge.
walk            pei (camera)
                lda pad
                bit #PAD_RIGHT
                beq +
                stz facing
                inc camera
                ldx fox_x
                cpx #FOX_RIGHTMOST
                ldx #camera
                bcs _step_right
                ldx #fox_x
_step_right     inc 0,x
+               bit #PAD_LEFT
                beq +
                ldx #SPRITE_HFLIP
                stx facing
                dec camera
                ldx fox_x
                cpx #FOX_LEFTMOST + 1
                ldx #camera
                bcc _step_left
                ldx #fox_x
_step_left      dec 0,x
+               ldx fox_y
                bit #PAD_UP
                beq +
                cpx #FOX_FARTHEST
                beq +
                dex
+               bit #PAD_DOWN
                beq +
                cpx #FOX_NEAREST
                beq +
                inx
+               stx fox_y

                pla                     ; what drifts is left behind as the camera moves
                sec
                sbc camera
                xba
                and #$FF00
                cmp #$8000
                ror a
                sta wind
                rts

leap            lda leap_time
                beq +
                dec leap_time
                rts
+               lda pressed
                bit #PAD_A | PAD_B
                beq +
                lda #LEAP_FRAMES - 1
                sta leap_time
                lda saved_leaps
                cmp #MOST_LEAPS
                bcs +
                inc a
                sta saved_leaps
+               rts
                .as

put_player      ldx fox_x
                stx sprite_x
                ldx facing
                stx sprite_word
                ldx leap_time
                lda fox_y
                sec
                sbc _arc,x
                sta sprite_y
                lda #POSE_LEAPING
                cpx #0
                bne +
                lda pad + 1
                and #>(PAD_LEFT | PAD_RIGHT | PAD_UP | PAD_DOWN)
                .cerror POSE_STANDING != 0
                beq +
                jsr running_pose
+               jmp put_fox
_time           = range(LEAP_FRAMES)
_arc            .byte 4 * LEAP_HEIGHT * _time * (LEAP_FRAMES - _time) / LEAP_FRAMES ** 2

put_counter     ldx #COUNTER_X
                stx sprite_x
                ldx #COUNTER_Y
                stx sprite_y
                ldx #SPRITE_WORD | SPRITE_IN_FRONT | CAPTION_TILE
                stx sprite_word
                jsr put_pair

                #a16
                lda saved_leaps
                tay
                #a8
                lda #COUNTER_X + 36 + 3 * 7
                sta sprite_x
_digit          sty WRDIVL              ; from the last of four to the first
                lda #10
                sta WRDIVB
                jsr _division_time
                ldy RDDIVL
                lda RDMPYL
                ora #DIGIT_TILE
                sta sprite_word
                jsr put_tall_character
                lda sprite_x
                sec
                sbc #7
                sta sprite_x
                cmp #COUNTER_X + 36
                bcs _digit
_division_time  nop
                nop
                rts

; A character's outline reaches one line into the tile below it.
put_tall_character
                jsr put_small_sprite
                lda #$10
                tsb sprite_word
                lda #COUNTER_Y + 8
                sta sprite_y
                jsr put_small_sprite
                lda #COUNTER_Y
                sta sprite_y
                rts
                .endsection
