// Sprites. There is no limit to how many one line can show.
//
// The sprites settle among themselves which of them shows at a pixel, and only that one's priority
// counts against the backgrounds. So they are first drawn into a plane of their own. Nothing that
// HDMA commonly changes affects that plane, so short batches draw it some lines ahead.
#include <algorithm>
#include <span>
#include <utility>

#include "render/layers.h"
#include "render/tile_drawers.h"

namespace {

constexpr int FIRST_SPRITE_COLOUR = 128;
constexpr int COLOURS_PER_PALETTE = 16;
constexpr int FIRST_MATHS_PALETTE = 4;
constexpr unsigned SECOND_NAME_TABLE = 0x100;  // in a tile number
constexpr int Y_RANGE = 256;

struct SpriteShape {
    int width, height;
};

// OBSEL's choice of the small and the large shape. The last two are taller than they are wide.
struct SpriteSizes {
    SpriteShape small, large;
};
constexpr std::array<SpriteSizes, 8> sprite_sizes = {{
    {{8, 8}, {16, 16}},
    {{8, 8}, {32, 32}},
    {{8, 8}, {64, 64}},
    {{16, 16}, {32, 32}},
    {{16, 16}, {64, 64}},
    {{32, 32}, {64, 64}},
    {{16, 32}, {32, 64}},
    {{16, 32}, {32, 32}},
}};

struct VisibleSprite {
    int x, top;
    SpriteShape shape;
    unsigned corner_word;       // the tile word of the top left corner, as it is shown
    int column_step, row_step;  // from one tile word to the next
    LayerPixel attributes;
    bool takes_maths;
};

// From the hindmost to the foremost.
std::array<VisibleSprite, SPRITE_COUNT> visible_sprites;
int visible_count;

// What the sprites of palettes 0-3 and of palettes 4-7 get of PIXEL_MATHS.
using MathsFlags = std::array<LayerPixel, 2>;

constexpr int LINES_AHEAD = 32;
LayerPlane sprite_plane;
int plane_end_line;  // the plane is good from the present batch up to here
MathsFlags plane_maths;

VisibleSprite describe(const SpriteRegisters& obj, int top, SpriteShape shape) {
    VisibleSprite sprite = {
        .x = obj.x,
        .top = top,
        .shape = shape,
        .corner_word = obj.name,
        .column_step = 1,
        .row_step = SHEET_WIDTH,
        .attributes = static_cast<LayerPixel>(
            sprite_depth(obj.priority) | (FIRST_SPRITE_COLOUR + obj.palette * COLOURS_PER_PALETTE)),
        .takes_maths = obj.palette >= FIRST_MATHS_PALETTE,
    };
    // The flips mirror the sprite across its own width and height.
    if (obj.hflip) {
        sprite.corner_word += TILE_HFLIP + (shape.width / TILE_SIZE - 1);
        sprite.column_step = -sprite.column_step;
    }
    if (obj.vflip) {
        sprite.corner_word += TILE_VFLIP + (shape.height / TILE_SIZE - 1) * SHEET_WIDTH;
        sprite.row_step = -sprite.row_step;
    }
    return sprite;
}

class SpriteTiles {
public:
    const PixelGroup* rows(unsigned word) const {
        const unsigned gap = word & SECOND_NAME_TABLE ? second_table_gap_ : 0;
        return tile_lookup(tile_cache_4bpp, first_tile_ + gap + (word & TILE_NUMBER), word);
    }

private:
    const unsigned first_tile_ = tile_cache_4bpp.index_of(ppu.obj_name_base);
    const unsigned second_table_gap_ = tile_cache_4bpp.index_of(ppu.obj_name_select);
};

void draw_sprite(const VisibleSprite& sprite, const SpriteTiles& tiles, int line, int end_line) {
    const int first_column = std::max(-sprite.x, 0) / TILE_SIZE;
    const int right = std::min(sprite.x + sprite.shape.width, SCREEN_WIDTH);
    const PixelGroup attributes = repeat_pixel(sprite.attributes | plane_maths[sprite.takes_maths]);
    while (line < end_line) {
        const unsigned y = line - sprite.top;
        const int first_row = y % TILE_SIZE;
        const RowRange rows = {first_row, std::min(TILE_SIZE - first_row, end_line - line)};
        unsigned word = sprite.corner_word + y / TILE_SIZE * sprite.row_step +
                        first_column * sprite.column_step;
        for (int x = sprite.x + first_column * TILE_SIZE; x < right; x += TILE_SIZE) {
            tile_draw_full<overwrite_group>(sprite_plane.line(line) + x,
                                            {attributes, tiles.rows(word)}, rows);
            word += sprite.column_step;
        }
        line += rows.count;
    }
}

void draw_plane(int first_line, int end_line) {
    const SpriteTiles tiles;
    sprite_plane.fill_lines(first_line, end_line, 0);
    for (const VisibleSprite& sprite : std::span(visible_sprites).first(visible_count)) {
        const int bottom = sprite.top + sprite.shape.height;
        if (sprite.top >= end_line || bottom <= first_line) continue;
        draw_sprite(sprite, tiles, std::max(first_line, sprite.top), std::min(end_line, bottom));
    }
    plane_end_line = end_line;
}

}  // namespace

void gfx_build_sprite_list() {
    const SpriteSizes sizes = sprite_sizes[ppu.obj_size_select];
    const std::array<SpriteShape, 2> shapes = {sizes.small, sizes.large};
    const int height = ppu.screen_height;
    visible_count = 0;
    for (int rank = SPRITE_COUNT - 1; rank >= 0; --rank) {
        const SpriteRegisters& obj = ppu.obj[(ppu.first_sprite + rank) % SPRITE_COUNT];
        const SpriteShape shape = shapes[obj.big];
        const int top = obj.y < height ? obj.y : obj.y - Y_RANGE;
        if (obj.x >= SCREEN_WIDTH || obj.x <= -shape.width || top >= height ||
            top <= -shape.height) {
            continue;
        }
        visible_sprites[visible_count++] = describe(obj, top, shape);
    }
    gfx_forget_sprite_lines();
    ppu_runtime.obj_changed = false;
}

void gfx_forget_sprite_lines() {
    plane_end_line = 0;
}

void gfx_draw_sprites(const LayerTarget& target) {
    if (visible_count == 0) return;
    const int first_line = render_state.first_line;
    const int end_line = render_state.end_line;

    const LayerPixel flag = maths_flag(LAYER_SPRITES);
    const MathsFlags maths = {render_state.pseudo_hires ? flag : LayerPixel{0}, flag};
    if (std::exchange(plane_maths, maths) != maths) gfx_forget_sprite_lines();
    if (plane_end_line < end_line) {
        const int from = std::max(first_line, plane_end_line);
        draw_plane(from, std::min(std::max(end_line, from + LINES_AHEAD), SCREEN_HEIGHT_OVERSCAN));
    }

    for (const Span span : target.spans) {
        for (int line = first_line; line < end_line; ++line) {
            plot_span(target.plane.line(line), sprite_plane.line(line), span);
        }
    }
}
