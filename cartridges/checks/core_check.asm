; Exercises the machine core and leaves its findings in work RAM for the tests: NMI, the timer
; IRQs, the joypad, DMA and HDMA.

        .include "console.inc"

nmi_count       = $0100         ; words
irq_count       = $0102
irq_line        = $0104
pad             = $0106
vram_copy       = $0200         ; `message`, after a round trip through VRAM
hdma_trail      = $0300         ; what HDMA wrote to the work-RAM port in the last frame

IRQ_AT_LINE     = 100

        .logical $8000

reset   #native
        ldx #0
        stx nmi_count
        stx irq_count

        lda #$80                ; step after the high byte
        sta VMAIN
        ldx #$1000
        stx VMADDL
        ldx #$1801              ; words to VMDATA
        stx DMAP
        ldx #message
        jsr transfer

        ldx #$1000
        stx VMADDL
        ldx RDVRAML             ; the prefetch
        ldx #$3981              ; words from RDVRAM
        stx DMAP
        ldx #vram_copy
        jsr transfer

        ldx #$8000              ; bytes to WMDATA
        stx DMAP + $10
        ldx #hdma_table
        stx A1TL + $10
        stz A1B + $10

        ldx #IRQ_AT_LINE
        stx VTIMEL
        lda #$A1                ; NMI, V-timer, automatic joypad reading
        sta NMITIMEN
        cli
-       wai
        bra -

; Runs channel 0 over the length of `message`, at address X.
transfer
        stx A1TL
        stz A1B
        ldx #size(message)
        stx DASL
        lda #$01
        sta MDMAEN
        rts

nmi     lda RDNMI
        ldx #hdma_trail
        stx WMADDL
        stz WMADDH
        lda #$02
        sta HDMAEN
-       lda HVBJOY              ; the joypad is still being read
        lsr a
        bcs -
        ldx JOY1L
        stx pad
        inc nmi_count
        rti

irq     lda TIMEUP
        lda SLHV
        lda OPVCT
        sta irq_line
        lda OPVCT
        sta irq_line + 1
        inc irq_count
        rti

message .text "Brindlefox!!"

hdma_table
        .byte 3, $11            ; one byte, held for three lines
        .byte $80 | 2, $22, $33 ; a byte on each of two lines
        .byte 0

        #header "CORE CHECK"
        .here
