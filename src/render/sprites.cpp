// Sprites. There is no limit to how many one line can show.
#include <algorithm>

#include "render/layers.h"
#include "render/tile_drawers.h"

namespace {

constexpr int FIRST_SPRITE_COLOUR = 128;
constexpr int COLOURS_PER_PALETTE = 16;
constexpr int FIRST_MATHS_PALETTE = 4;
constexpr unsigned SECOND_NAME_TABLE = 0x100;  // in a tile number
constexpr int Y_RANGE = 256;

struct SpriteSizes {
    uint8_t small, large;
};
constexpr std::array<SpriteSizes, 8> sprite_sizes = {
    {{8, 16}, {8, 32}, {8, 64}, {16, 32}, {16, 64}, {32, 64}, {32, 64}, {32, 64}}};

struct VisibleSprite {
    int x, top, size;
    unsigned corner_word;       // the tile word of the top left corner, as it is shown
    int column_step, row_step;  // from one tile word to the next
    LayerPixel attributes;
    bool takes_maths;
};

// From the hindmost sprite to the foremost.
struct SpriteList {
    int count;
    std::array<uint8_t, SPRITE_COUNT> indices;

    void add(int index) { indices[count++] = index; }
};

// Short batches need only look at the sprites that touch their band of lines.
constexpr int BAND_HEIGHT = 8;
constexpr int BAND_COUNT = SCREEN_HEIGHT_OVERSCAN / BAND_HEIGHT + 1;

std::array<VisibleSprite, SPRITE_COUNT> sprites;
SpriteList visible_sprites;
std::array<SpriteList, BAND_COUNT> sprites_in_band;

VisibleSprite describe(const SpriteRegisters& obj, int top, int size) {
    const unsigned last_tile = size / TILE_SIZE - 1;
    VisibleSprite sprite = {
        .x = obj.x,
        .top = top,
        .size = size,
        .corner_word = obj.name,
        .column_step = 1,
        .row_step = SHEET_WIDTH,
        .attributes =
            static_cast<LayerPixel>(sprite_depth(obj.priority) | PIXEL_HALVES_FIXED |
                                    (FIRST_SPRITE_COLOUR + obj.palette * COLOURS_PER_PALETTE)),
        .takes_maths = obj.palette >= FIRST_MATHS_PALETTE,
    };
    if (obj.hflip) {
        sprite.corner_word += TILE_HFLIP + last_tile;
        sprite.column_step = -sprite.column_step;
    }
    if (obj.vflip) {
        sprite.corner_word += TILE_VFLIP + last_tile * SHEET_WIDTH;
        sprite.row_step = -sprite.row_step;
    }
    return sprite;
}

const SpriteList& sprites_near_batch() {
    const int band = render_state.first_line / BAND_HEIGHT;
    const bool within_band = render_state.end_line <= (band + 1) * BAND_HEIGHT;
    return within_band ? sprites_in_band[band] : visible_sprites;
}

// What is the same for all the sprites of one span.
struct SpritePass {
    LayerPlane& plane;
    Span span;
    int first_line, end_line;
    TileCache cache;
    unsigned first_tile, second_table_gap;
    std::array<LayerPixel, 2> maths;  // by `takes_maths`

    const PixelGroup* tile_rows(unsigned word) const {
        const unsigned gap = word & SECOND_NAME_TABLE ? second_table_gap : 0;
        return tile_lookup(cache, first_tile + gap + (word & TILE_NUMBER), word);
    }
};

// A sprite hides those behind it even where its own priority then lets a background through.
void draw_sprite(const SpritePass& pass, const VisibleSprite& sprite) {
    const int end_line = std::min(pass.end_line, sprite.top + sprite.size);
    const int right = std::min(pass.span.right, sprite.x + sprite.size);
    const int first_column = std::max(pass.span.left - sprite.x, 0) / TILE_SIZE;
    const PixelGroup attributes = repeat_pixel(sprite.attributes | pass.maths[sprite.takes_maths]);

    for (int line = std::max(pass.first_line, sprite.top); line < end_line;) {
        const unsigned y = line - sprite.top;
        const int first_row = y % TILE_SIZE;
        const RowRange rows = {first_row, std::min(TILE_SIZE - first_row, end_line - line)};
        unsigned word = sprite.corner_word + y / TILE_SIZE * sprite.row_step +
                        first_column * sprite.column_step;
        for (int x = sprite.x + first_column * TILE_SIZE; x < right; x += TILE_SIZE) {
            tile_draw_clipped<overwrite_group>(pass.plane.line(line) + x,
                                               {attributes, pass.tile_rows(word)}, rows,
                                               outside_span(pass.span, x));
            word += sprite.column_step;
        }
        line += rows.count;
    }
}

}  // namespace

void gfx_build_sprite_list() {
    const SpriteSizes sizes = sprite_sizes[ppu.obj_size_select];
    const int height = ppu.screen_height;
    visible_sprites.count = 0;
    for (SpriteList& band : sprites_in_band) band.count = 0;

    for (int rank = SPRITE_COUNT - 1; rank >= 0; --rank) {
        const int index = (ppu.first_sprite + rank) % SPRITE_COUNT;
        const SpriteRegisters& obj = ppu.obj[index];
        const int size = obj.big ? sizes.large : sizes.small;
        const int top = obj.y < height ? obj.y : obj.y - Y_RANGE;
        if (obj.x >= SCREEN_WIDTH || obj.x <= -size || top >= height || top <= -size) continue;

        sprites[index] = describe(obj, top, size);
        visible_sprites.add(index);
        const int last_band = std::min((top + size - 1) / BAND_HEIGHT, BAND_COUNT - 1);
        for (int band = std::max(top, 0) / BAND_HEIGHT; band <= last_band; ++band) {
            sprites_in_band[band].add(index);
        }
    }
    ppu_runtime.obj_changed = false;
}

void gfx_draw_sprites(const LayerTarget& target) {
    const SpriteList& list = sprites_near_batch();
    if (list.count == 0) return;
    const LayerPixel maths = maths_flag(LAYER_SPRITES);
    for (const Span span : target.spans) {
        const SpritePass pass = {
            .plane = target.plane,
            .span = span,
            .first_line = render_state.first_line,
            .end_line = render_state.end_line,
            .cache = tile_cache_4bpp,
            .first_tile = tile_cache_4bpp.index_of(ppu.obj_name_base),
            .second_table_gap = tile_cache_4bpp.index_of(ppu.obj_name_select),
            .maths = {render_state.pseudo_hires ? maths : LayerPixel{0}, maths},
        };
        for (int i = 0; i < list.count; ++i) {
            const VisibleSprite& sprite = sprites[list.indices[i]];
            if (sprite.top < pass.end_line && sprite.top + sprite.size > pass.first_line) {
                draw_sprite(pass, sprite);
            }
        }
    }
}
