; Exercises the SA-1 and leaves its findings in I-RAM, work RAM and VRAM for the tests.
;
; The SA-1 first tries each of its units once. From then on it sleeps in a wait loop, and the main
; CPU wakes it for a job in every frame. Each job carries on a bit stream, a sum and a character
; conversion, so there is always something in progress for a save state to lose.
;
; The cartridge borrows a game code whose wait loop is known. For the halt to stay armed, the SA-1
; must never increment or decrement anything.

        .include "console.inc"
        .include "sa1.inc"

GAME_CODE       = "A4RE"
WAIT_LOOP       = $9899
MEGABYTE_MARK   = $7F00         ; each megabyte of ROM holds its number at this offset

; In I-RAM.
job             = IRAM + $00    ; writing this wakes the SA-1
message_to_sa1  = IRAM + $01
dma_irq_seen    = IRAM + $02
sa1_megabyte    = IRAM + $03
product         = IRAM + $04
quotient        = IRAM + $08    ; and remainder
field           = IRAM + $0C    ; the latest of the bit stream
dma_copy        = IRAM + $10
type2_tiles     = IRAM + $100

; In work RAM.
message_to_cpu  = $0100
cpu_megabytes   = $0101         ; in bank $80, before and after EXB is written
window_byte     = $0103
trail_length    = $0104
trail           = $0200         ; for each job: the field, the sum's low byte, the megabyte

BITMAP          = $2000         ; in BW-RAM
TYPE1_TILE      = $1000         ; in VRAM

        .logical $8000

reset   #native
        #open_sa1_ram
        stz message_to_cpu
        ldx #0
        stx trail_length
        stz job
        stz dma_irq_seen

        lda $808000 + MEGABYTE_MARK
        sta cpu_megabytes
        lda #2                  ; what the register holds already
        sta EXB
        lda $808000 + MEGABYTE_MARK
        sta cpu_megabytes + 1

        ldx #sa1_irq
        stx CIV
        lda #REQUEST_IRQ | REQUEST_DMA
        sta SIE
        #start_sa1 sa1_reset
        cli
-       lda message_to_cpu
        beq -
        lda #BITMAP / $2000
        sta BMAPS
        lda BWRAM_WINDOW
        sta window_byte
        lda #REQUEST_IRQ | $0A
        sta CCNT

        lda #$80
        sta NMITIMEN
-       wai
        bra -

nmi     lda RDNMI
        ldx trail_length
        lda field
        sta trail,x
        lda MR
        sta trail + 1,x
        lda $808000 + MEGABYTE_MARK
        sta trail + 2,x
        inx
        inx
        inx
        stx trail_length
        lda #1
        sta job
        rti

; The SA-1 has a message.
message_irq
        pha
        lda SFR
        and #$0F
        sta message_to_cpu
        lda #REQUEST_IRQ
        sta SIC
        pla
        rti

; The SA-1 is ready to convert the bitmap on its way to VRAM.
irq     pha
        lda #REQUEST_DMA
        sta SIC
        lda #$80
        sta VMAIN
        ldx #TYPE1_TILE / 2
        stx VMADDL
        ldx #$1801              ; words to VMDATA
        stx DMAP
        ldx #BITMAP
        stx A1TL
        lda #`BWRAM
        sta A1B
        ldx #16
        stx DASL
        lda #$01
        sta MDMAEN
        lda #$80                ; the conversion is over
        sta CDMA
        pla
        rti

sa1_reset
        #sa1_native
        lda #REQUEST_IRQ | REQUEST_DMA
        sta CIE
        cli

        lda #1                  ; ROM banks
        sta FXB
        lda $F00000 + MEGABYTE_MARK
        sta sa1_megabyte

        stz MCNT                ; arithmetic
        ldx #<>-300
        stx MA
        ldx #1000
        stx MB
        ldx MR
        stx product
        ldx MR + 2
        stx product + 2
        lda #1
        sta MCNT
        ldx #7
        stx MB
        ldx MR
        stx quotient
        ldx MR + 2
        stx quotient + 2

        lda #$80                ; DMA from ROM to I-RAM
        sta DCNT
        ldx #text
        stx SDA
        stz SDA + 2
        ldx #size(text)
        stx DTC
        ldx #dma_copy
        stx DDA

        lda #$80                ; a tile of four colours, with a diagonal in colours 1, 2, 3, 1...
        sta BBF
        lda #$80 | BITMAP / $800
        sta BMAP
        .for row in range(8)
        lda #1 + row % 3
        sta BWRAM_WINDOW + 9 * row
        .next

        lda #$B0                ; conversion type 1
        sta DCNT
        lda #$02                ; two bits a pixel, one tile wide
        sta CDMA
        ldx #type2_tiles
        stx DDA
-       lda SFR
        and #REQUEST_DMA
        bne -

        ldx #message_irq
        stx SIV
        lda #REQUEST_IRQ | $40 | $05    ; through SIV
        sta SCNT
-       lda CFR
        and #$0F
        beq -

        lda #$A0                ; conversion type 2, for the jobs
        sta DCNT
        stz CDMA
        lda #2                  ; a sum of products
        sta MCNT
        ldx #3
        stx MA
        ldx #text
        stx VDA
        stz VDA + 2
        stz field
        jmp wait_for_job

sa1_irq pha
        lda CFR
        bpl +
        sta message_to_sa1
        bra ++
+       sta dma_irq_seen
+       and #REQUEST_IRQ | REQUEST_DMA
        sta CIC
        pla
        rti

; Takes five bits of the stream, adds three times their value to the sum, and hands over two rows
; of pixels that have it as their colour.
do_job  stz job
        lda VDP
        and #$1F
        sta field
        sta MB
        stz MB + 1
        .for pixel in range(16)
        sta BRF + pixel
        .next
        lda #5
        sta VBD
        jmp wait_for_job

text    .text "The quick brindle fox"

        .fill WAIT_LOOP - *, $FF
wait_for_job
        lda job
        beq wait_for_job
        jmp do_job

        .fill $8000 + MEGABYTE_MARK - *, $FF
        .byte 0
        #header "SA-1 CHECK", SA1_MAP_MODE, SA1_CHIPS, $0C, SA1_BWRAM_32K, GAME_CODE
        .here

        .for megabyte in [1, 2]
        * = megabyte * $100000 + MEGABYTE_MARK
        .byte megabyte
        .next
        .align $8000, 0
