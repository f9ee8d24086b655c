; A benchmark scene: the SuperFX redraws a 16-colour picture in every frame, with about 100,000
; instructions of which a fifth are PLOT, and the main CPU copies it to VRAM.
;
; This is a load for the emulator, in which the GSU's work takes no time and a DMA arrives at once.
; A console would need several frames for it.

TITLE           = "BRINDLEFOX SUPERFX"
CHIPS           = $13

                .include "program.inc"

CANVAS_TILES    = CANVAS_SIZE / 8       ; each way
BLANK_TILE      = CANVAS_TILES * CANVAS_TILES
TILE_MAP        = $7000                 ; in words of VRAM; the tiles are at 0
COLDATA_PARTS   = [$20, $40, $80]       ; red, green, blue
ZENITH          = [0, 0, 4]
HORIZON         = [16, 5, 11]

                .section code
game_setup      #to_palette star_colours, 0
                #to_vram canvas_map, size(canvas_map), TILE_MAP
                #to_vram blank_tile, size(blank_tile), BLANK_TILE * 16
                lda #1                  ; mode 1, with only the first background
                sta BGMODE
                sta TM
                lda #>TILE_MAP
                sta BG1SC
                lda #$20                ; the backdrop is black plus the fixed colour
                sta CGADSUB
                #hdma 1, dusk, COLDATA, DMA_ONE_REGISTER
                lda #1 << 1
                sta HDMAEN

                stz GSU_SFR
                stz GSU_SFR + 1
                stz GSU_RAMBR
                lda #`draw_stars
                sta GSU_PBR
                sta GSU_ROMBR
                lda #CFGR_MASK_IRQ
                sta GSU_CFGR
                lda #CLSR_FAST
                sta GSU_CLSR
                lda #CANVAS / 1024
                sta GSU_SCBR
                rts

game_frame      lda #SCMR_16_COLOURS | SCMR_192_LINES | SCMR_OWNS_BUSES
                sta GSU_SCMR
                ldx frame_count
                stx GSU_R0
                ldx #<>draw_stars
                stx GSU_R15
                lda #SFR_GO
-               bit GSU_SFR
                bne -
                stz GSU_SCMR
                rts

game_vblank     lda #COLDATA_PARTS[0] | COLDATA_PARTS[1] | COLDATA_PARTS[2]
                sta COLDATA             ; back to the sky's colour at the top
                lda #COLDATA_PARTS[2] | ZENITH[2]
                sta COLDATA
                #to_vram GSU_RAM + CANVAS, CANVAS_BYTES, 0
game_spare      rts
                .endsection

                .section bank1
                .include "gsu_stars.inc"

colour          .sfunction rgb, rgb[2] << 10 | rgb[1] << 5 | rgb[0]

star_colours    .block
                .word 0
                .for rgb in [(1, 4, 10), (2, 9, 16), (3, 15, 21), (9, 22, 26), (20, 29, 30)]
                .word colour(rgb)
                .endfor
                .for rgb in [(11, 2, 2), (19, 6, 2), (27, 12, 2), (31, 20, 5), (31, 28, 14)]
                .word colour(rgb)
                .endfor
                .for rgb in [(9, 5, 12), (15, 11, 18), (21, 18, 24), (27, 25, 29), (31, 31, 31)]
                .word colour(rgb)
                .endfor
                .endblock

; The GSU numbers its tiles down each column in turn.
canvas_map      .block
                .for row in range(32) - (28 - CANVAS_TILES) / 2
                .for column in range(32) - (32 - CANVAS_TILES) / 2
inside          := row in range(CANVAS_TILES) && column in range(CANVAS_TILES)
                .word inside ? column * CANVAS_TILES + row : BLANK_TILE
                .endfor
                .endfor
                .endblock

blank_tile      .fill 32, 0

; A sky that warms towards the horizon. Each line sets one part of the fixed colour.
dusk            .for line in range(224)
part            := line % 3
warmth          := (HORIZON - ZENITH)[part] * line ** 2 / 224 ** 2
                .byte 1, COLDATA_PARTS[part] | ZENITH[part] + warmth
                .endfor
                .byte 0
                .endsection
