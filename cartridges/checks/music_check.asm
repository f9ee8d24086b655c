; Starts the tune, and notes in work RAM that it has come back from doing so.

        .include "console.inc"

started = $0100

        .logical $8000

reset   #native
        jsr music_start
        lda #1
        sta started
-       bra -

nmi
irq     rti

        .include "music.inc"

        #header "MUSIC CHECK"
        .here
