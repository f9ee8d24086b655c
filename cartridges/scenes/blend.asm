; A benchmark scene: the wood with 128 sprites, in a mist. The mist is the main screen averaged with
; a sub screen of the sky and the distance. A window keeps it out of a shaft of light, whose edges
; HDMA moves on every line.

TITLE           = "BRINDLEFOX BLEND"
SPRITE_COUNT    = 128

                .include "program.inc"
                .include "woodland_run.inc"

HALF_SCREEN     = 112                   ; an HDMA table's entry is good for 127 lines at most
HALF_TABLE_SIZE = 1 + 2 * HALF_SCREEN
TABLE_SIZE      = 2 * HALF_TABLE_SIZE + 1
SHAFT_CHANNEL   = 1

                .section direct
shaft_table     .word ?                 ; the one of the two that HDMA is not reading
                .endsection

                .section ram
shaft_tables    .fill 2 * TABLE_SIZE
                .endsection

                .section code
game_setup      jsr woodland_setup
                lda #%00110             ; BG2 and BG3
                sta TS
                lda #$20                ; window 1 is the colour window
                sta WOBJSEL
                lda #$22                ; maths outside it, with the sub screen
                sta CGWSEL
                lda #$40 | %110111      ; add and halve, for every layer and the backdrop
                sta CGADSUB
                #hdma SHAFT_CHANNEL, shaft_tables, WH0, DMA_TWO_REGISTERS
                rts

game_frame      jsr woodland_frame
                ldx #shaft_tables
                cpx shaft_table
                bne +
                ldx #shaft_tables + TABLE_SIZE
+               stx shaft_table
                #a16
                lda frame_count
                and #len(SWAY) - 1
                tay
                #a8
                lda sway,y              ; the left edge of the top line
                pha
                clc
                adc #10
                xba
                pla
                jsr fill_half_table
                ; and on into the lower half

; A and B: the left and right edges. One of them moves on every line, so no two lines are alike.
fill_half_table pha
                lda #HDMA_EVERY_LINE | HALF_SCREEN
                sta 0,x
                pla
                inx
                ldy #HALF_SCREEN / len(EDGE_STEPS)
                #a16
-
                .for _step in EDGE_STEPS
                sta 0,x
                inx
                inx
                clc
                adc #<>_step
                .next
                dey
                bne -
                #a8
                rts

EDGE_STEPS      = [-1, -1, -1, -$100]   ; the shaft slants to the left and widens
SWAY            = int(round(196 + 22 * sin(2 * pi * range(256) / 256)))
sway            .byte SWAY

game_vblank     ldx shaft_table
                stx A1TL + $10 * SHAFT_CHANNEL
                lda #1 << SHAFT_CHANNEL
                sta HDMAEN
                jmp woodland_vblank
                .endsection

game_spare      = do_a_chore
