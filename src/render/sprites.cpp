// Sprites. There is no limit to how many one line can show.
//
// The sprites settle among themselves which of them shows at a pixel, and only that one's priority
// counts against the backgrounds. So they are first drawn into a plane of their own. Nothing that
// HDMA commonly changes affects that plane, so short batches draw it some lines ahead.
#include <algorithm>
#include <bit>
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

// A bit for each group of a line of the plane, group 0 in bit 0: set where a sprite may have drawn.
// Without a vector unit a group costs some instructions for each of its pixels, so only the groups
// with their bit set are cleared and merged: most of a line usually has no sprite. With one, a
// group costs less than finding its bit, and whole lines are cleared and merged.
using LineGroups = uint32_t;
static_assert(SCREEN_WIDTH / GROUP_WIDTH == 32);
constexpr bool WHOLE_LINES = BRINDLEFOX_VECTOR_PIXELS;
[[maybe_unused]] std::array<LineGroups, SCREEN_HEIGHT_OVERSCAN> drawn_groups;

// The groups that columns [left, right) fall in, where 0 <= left < right <= SCREEN_WIDTH.
LineGroups groups_between(int left, int right) {
    const LineGroups from_left = ~LineGroups{0} << left / GROUP_WIDTH;
    return from_left & ~LineGroups{0} >> (31 - (right - 1) / GROUP_WIDTH);
}

// Calls `visit` with the first column of each group in `groups`, from right to left.
template <typename Visit>
[[gnu::always_inline]] inline void for_each_group(LineGroups groups, Visit visit) {
    while (groups != 0) {
        const int group = 31 - std::countl_zero(groups);
        groups ^= LineGroups{1} << group;
        visit(group * GROUP_WIDTH);
    }
}

// Some rows of a sprite's tile, over the sprites behind it.
[[gnu::always_inline]] inline void draw_rows(LayerPixel* at, const PlacedTile& tile,
                                             RowRange rows) {
#if BRINDLEFOX_VECTOR_PIXELS
    tile_draw_full<overwrite_group>(at, tile, rows);
#else
    // Without vectors a pixel is one conditional store, and a transparent one is not stored. The
    // attributes, the same in every pixel, are used as one number, which stays in a register.
    if (tile.rows == nullptr) return;
    const LayerPixel attributes = tile.attributes[0];
    for (int y = 0; y < rows.count; ++y) {
        const PixelGroup& row = tile.rows[rows.first + y];
        LayerPixel* const line = at + y * PLANE_PITCH;
#pragma GCC unroll 8
        for (int x = 0; x < GROUP_WIDTH; ++x) {
            if (row[x] >= 0) line[x] = static_cast<LayerPixel>(row[x] | attributes);
        }
    }
#endif
}

// The sprite pixels of columns [first, end) of a group, over the layers in `at`: a pixel is one
// conditional store.
[[gnu::always_inline]] inline void merge_columns(LayerPixel* at, const LayerPixel* sprites,
                                                 int first, int end) {
    for (int x = first; x < end; ++x) {
        if (sprites[x] > at[x]) at[x] = sprites[x];
    }
}

[[gnu::always_inline]] inline void merge_group(LayerPixel* at, const LayerPixel* sprites) {
    // Without this the compiler reaches every pixel of both through one index register, which
    // costs an instruction a pixel to step.
    asm("" : "+r"(at), "+r"(sprites));
#pragma GCC unroll 8
    for (int x = 0; x < GROUP_WIDTH; ++x) {
        if (sprites[x] > at[x]) at[x] = sprites[x];
    }
}

void draw_sprite(const VisibleSprite& sprite, const SpriteTiles& tiles, int line, int end_line) {
    const int first_column = std::max(-sprite.x, 0) / TILE_SIZE;
    const int right = std::min(sprite.x + sprite.shape.width, SCREEN_WIDTH);
    const PixelGroup attributes = repeat_pixel(sprite.attributes | plane_maths[sprite.takes_maths]);
    if constexpr (!WHOLE_LINES) {
        const LineGroups groups = groups_between(std::max(sprite.x, 0), right);
        for (int y = line; y < end_line; ++y) drawn_groups[y] |= groups;
    }
    while (line < end_line) {
        const unsigned y = line - sprite.top;
        const int first_row = y % TILE_SIZE;
        const RowRange rows = {first_row, std::min(TILE_SIZE - first_row, end_line - line)};
        unsigned word = sprite.corner_word + y / TILE_SIZE * sprite.row_step +
                        first_column * sprite.column_step;
        for (int x = sprite.x + first_column * TILE_SIZE; x < right; x += TILE_SIZE) {
            draw_rows(sprite_plane.line(line) + x, {attributes, tiles.rows(word)}, rows);
            word += sprite.column_step;
        }
        line += rows.count;
    }
}

void draw_plane(int first_line, int end_line) {
    const SpriteTiles tiles;
    if constexpr (WHOLE_LINES) {
        sprite_plane.fill_lines(first_line, end_line, 0);
    } else {
        for (int y = first_line; y < end_line; ++y) {
            LayerPixel* const line = sprite_plane.line(y);
            for_each_group(std::exchange(drawn_groups[y], 0),
                           [&](int x) { store_group(line + x, PixelGroup{}); });
        }
    }
    for (const VisibleSprite& sprite : std::span(visible_sprites).first(visible_count)) {
        const int bottom = sprite.top + sprite.shape.height;
        if (sprite.top >= end_line || bottom <= first_line) continue;
        draw_sprite(sprite, tiles, std::max(first_line, sprite.top), std::min(end_line, bottom));
    }
    plane_end_line = end_line;
}

// A pixel of the plane that no sprite drew is 0, which is behind everything and changes nothing.
[[maybe_unused]] void merge_line(LayerPixel* line, const LayerPixel* sprites, LineGroups groups,
                                 Span span) {
    groups &= groups_between(span.left, span.right);
    // The groups that the span covers whole, and those at its ends that it cuts.
    const int inner_left = (span.left + GROUP_WIDTH - 1) & -GROUP_WIDTH;
    const int inner_right = span.right & -GROUP_WIDTH;
    const LineGroups inner =
        inner_left < inner_right ? groups & groups_between(inner_left, inner_right) : 0;
    for_each_group(inner, [&](int x) { merge_group(line + x, sprites + x); });
    for_each_group(groups ^ inner, [&](int x) {
        merge_columns(line + x, sprites + x, std::max(span.left - x, 0),
                      std::min(span.right - x, GROUP_WIDTH));
    });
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
            if constexpr (WHOLE_LINES) {
                plot_span(target.plane.line(line), sprite_plane.line(line), span);
            } else if (const LineGroups groups = drawn_groups[line]; groups != 0) {
                merge_line(target.plane.line(line), sprite_plane.line(line), groups, span);
            }
        }
    }
}
