; A benchmark scene: the fox rides a cloud over islands. Mode 7 fills the screen, with a matrix for
; every line from HDMA, haze in the distance and 64 sprites. The CPU never rests.

TITLE           = "BRINDLEFOX MODE 7"
DRIFTER_COUNT   = 64 - FOX_SPRITES - 2

                .include "program.inc"
                .include "../art/paint.inc"
                .include "../art/islands.inc"
                .include "sprites.inc"
                .include "drifters.inc"
                .include "chores.inc"

; The view swings from side to side through HEADING_COUNT headings, and the flight follows it.
HEADING_COUNT   = 47
HEADING         = rad(range(HEADING_COUNT) - HEADING_COUNT / 2) * 0.8
SWING           = int(round(HEADING_COUNT / 2 * (1 + sin(2 * pi * range(256) / 256))))
SPEED           = 96                    ; in 1/64 pixel of the field

; Field pixels to a screen pixel, in 8.8 fixed point. The horizon is 56 lines above the screen.
SCALE           = 256.0 * 96 / (LINE + 56)
PIVOT_LINE      = 256                   ; the line, below the screen, that shows the camera's place

RIDER_X         = 112
RIDER_Y         = 140

TABLE_SIZE      = 2 * (1 + 224) + 1

matrix_table    .function _values
_words          = int(round(_values))
                .byte HDMA_EVERY_LINE | 112
                .sint _words[:112]
                .byte HDMA_EVERY_LINE | 112
                .sint _words[112:]
                .byte 0
                .endf

                .section bank2
sines           .for _heading in HEADING
                .matrix_table SCALE * sin(_heading)
                .next
cosines         .for _heading in HEADING[HEADING_COUNT / 2:]
                .matrix_table SCALE * cos(_heading)
                .next
                .endsection

                .section direct
heading         .word ?                 ; twice its number
place_x         .word ?                 ; in 1/64 pixel
place_y         .word ?
centre_x        .word ?
centre_y        .word ?
scroll_x        .word ?
scroll_y        .word ?
                .endsection

; Makes the camera's place the centre of rotation, and puts that at a point of the screen.
follow          .macro place, speeds, centre, scroll, on_screen
                lda \place
                clc
                adc \speeds,x
                sta \place
                .rept 6
                lsr a
                .next
                sta \centre
                sec
                sbc #\on_screen
                sta \scroll
                .endm

                .section code
game_setup      #to_palette island_colours, 0
                stz VMAIN               ; the map is in the low bytes
                stz VMADDL
                stz VMADDH
                #to_register island_map, size(island_map), VMDATAL, DMA_ONE_REGISTER
                lda #STEP_AFTER_HIGH
                sta VMAIN
                stz VMADDH
                #to_register island_tiles, size(island_tiles), VMDATAH, DMA_ONE_REGISTER
                jsr sprites_setup
                jsr drifters_setup

                lda #7
                sta BGMODE
                lda #%10001             ; the sprites and BG1
                sta TM
                lda #%00001             ; add the fixed colour to BG1
                sta CGADSUB
                #hdma 1, cosines, M7A, DMA_WRITE_TWICE
                #hdma 2, sines, M7B, DMA_WRITE_TWICE
                #hdma 3, sines, M7C, DMA_WRITE_TWICE
                #hdma 4, cosines, M7D, DMA_WRITE_TWICE
                #hdma 5, haze, COLDATA, DMA_ONE_REGISTER
                rts

game_frame      #a16
                lda frame_count
                lsr a
                and #len(SWING) - 1
                tax
                lda _swing,x
                and #$00FF
                sta heading
                tax
                #follow place_x, speeds_x, centre_x, scroll_x, 128
                #follow place_y, speeds_y, centre_y, scroll_y, PIVOT_LINE
                #a8

                jsr sprites_begin
                jsr put_rider
                jsr put_drifters
                jmp sprites_end

_swing          .byte 2 * SWING
speeds_x        .sint int(round(-SPEED * sin(HEADING)))
speeds_y        .sint int(round(-SPEED * cos(HEADING)))

put_rider       ldx #RIDER_X
                stx sprite_x
                ldx #RIDER_Y + 26
                stx sprite_y
                ldx #SPRITE_WORD | CLOUD_TILE
                stx sprite_word
                jsr put_pair
                ldx #RIDER_Y
                stx sprite_y
                ldx #0
                stx sprite_word
                txa
                jmp put_fox

game_vblank     #write_twice centre_x, M7X
                #write_twice centre_y, M7Y
                #write_twice scroll_x, BG1HOFS
                #write_twice scroll_y, BG1VOFS
                ldx heading
                ldy _cosine,x
                sty A1TL + $10          ; A
                sty A1TL + $40          ; D
                ldy _sine,x
                sty A1TL + $20          ; B
                ldy _minus_sine,x
                sty A1TL + $30          ; C
                lda #%00111110
                sta HDMAEN
                jmp sprites_vblank

_sine           .word <>sines + TABLE_SIZE * range(HEADING_COUNT)
_minus_sine     .word <>sines + TABLE_SIZE * range(HEADING_COUNT)[::-1]
_cosine         .word <>cosines + TABLE_SIZE * abs(range(HEADING_COUNT) - HEADING_COUNT / 2)

haze            .for _strength in range(16, -1, -1)
                .byte 2 + (16 - _strength) / 3, $E0 | _strength
                .next
                .byte 0
                .endsection

game_spare      = do_a_chore
