; A benchmark scene: mode 1 with one full and two half-covered backgrounds, and 64 sprites.

TITLE           = "BRINDLEFOX LAYERS"
SPRITE_COUNT    = 64

                .include "program.inc"
                .include "woodland_run.inc"

game_setup      = woodland_setup
game_frame      = woodland_frame
game_vblank     = woodland_vblank
game_spare      = do_a_chore
