; Uploads a driver in three blocks, which plays two sounds for the tests to measure:
;
;   on the left, a sine of 512 Hz that swells for 160 ms and is keyed off after about 500;
;   on the right, 250 ms later, a short blip whose single echo comes after 80 ms.

        .include "console.inc"

        .logical $8000

reset   #native
        ldx #upload
        jsr sound_upload
-       bra -

nmi
irq     rti

        .include "sound_upload.inc"
        .include "spc700.inc"

ticks   = $00

upload  .word samples.directory, size(samples)
samples .block
        .logical $1000
directory
        .word tone, tone.loop, blip, 0
        .fill 300               ; so that the index wraps before the samples have arrived
tone    #brr_wave [16000]
blip    #brr_wave [0, 16000], BRR_END
        .here
        .bend

        .word registers.table, size(registers)
registers .block
        .logical $0480
table   .byte SRCN, 0, VOL_L, 127, VOL_R, 0, PITCH_H, $10, ADSR1, $87, ADSR2, $E0
        .byte $10 + SRCN, 1, $10 + VOL_L, 0, $10 + VOL_R, 127, $10 + PITCH_H, $04, $10 + GAIN, 127
        .byte DIR, >samples.directory, MVOL_L, 127, MVOL_R, 127
        .byte ESA, $80, EDL, 5, EON, $02, EVOL_L, 64, EVOL_R, 64, FIR, 127, FLG, 0
        .here
        .bend

        .word driver.start, size(driver)
driver  .block
        .logical $0200
start   #set_dsp_from registers.table, size(registers)
        #mov_d_i TIMER0, 200
        #mov_d_i CONTROL, $01
        #set_dsp KON, $01
        #wait_ticks ticks, 20
        #set_dsp KOF, $01
        #wait_ticks ticks, 10
        #set_dsp KON, $02
done    #bra_to done
        .here
        .bend

        .word driver.start, 0

        #header "SOUND CHECK"
        .here
