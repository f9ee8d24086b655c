// In modes 2 and 4, BG3's map holds scroll values for the columns of the other two backgrounds.
//
// A line is cut into pieces, each with one scroll and within one cell. The cut seldom changes from
// line to line, so it is kept, together with the cell that each piece last showed.
#include <span>

#include "core/settings.h"
#include "render/backgrounds.h"

namespace {

constexpr unsigned OFFSET_APPLIES_TO_BG1 = 0x2000;  // the next bit is BG2's
constexpr unsigned OFFSET_IS_VERTICAL = 0x8000;     // mode 4 only

// All that decides how a line is cut.
struct CutRule {
    int mode;
    unsigned map_version;
    Scroll own_scroll, table_scroll;
    uint16_t table_base, table_size;
    ClipSpans spans;

    bool operator==(const CutRule&) const = default;
};

struct Piece {
    PixelGroup hidden;
    int x;  // the screen column at which its cell begins
    unsigned vertical_scroll, cell_column;
    unsigned cell_row;  // of `cell`
    PlacedTile cell;
};

struct Cut {
    CutRule rule;
    int count;
    std::array<Piece, SCREEN_WIDTH> pieces;
};
std::array<Cut, 2> cuts;

// The scroll that BG3's map gives to the piece that begins at `x`.
Scroll scroll_of_piece(const CutRule& rule, const MapRow& offsets, int bg, int x) {
    Scroll scroll = rule.own_scroll;
    if (x == 0) return scroll;

    unsigned column = (rule.table_scroll.horizontal + x - 1U) / TILE_SIZE;
    // With big tiles the count wraps at 128, and all but its first 32 are in the right screen.
    if (ppu.bg[bg].big_tiles && (column & 2 * MAP_SCREEN_SIZE)) column |= MAP_SCREEN_SIZE;

    const unsigned applies = OFFSET_APPLIES_TO_BG1 << bg;
    const unsigned offset = offsets.entry(column);
    if (rule.mode == 2) {
        const unsigned vertical = offsets.next_in_memory().entry(column);
        if (vertical & applies) scroll.vertical = vertical + 1;
        scroll.horizontal =
            offset & applies ? offset : scroll.horizontal - settings.opt_line_offset;
    } else if ((offset & applies) && (offset & OFFSET_IS_VERTICAL)) {
        scroll.vertical = offset + 1;
    } else if (offset & applies) {
        scroll.horizontal = offset;
    }
    return scroll;
}

void cut_line(Cut& cut, const CutRule& rule, int bg) {
    constexpr unsigned NO_ROW = ~0U;
    const MapRow offsets(rule.table_base, rule.table_size, rule.table_scroll.vertical / TILE_SIZE);
    int count = 0;
    for (const Span span : rule.spans) {
        int allowance = TILE_SIZE - span.left % TILE_SIZE;
        for (int x = span.left; x < span.right; allowance = TILE_SIZE) {
            const Scroll scroll = scroll_of_piece(rule, offsets, bg, x);
            const unsigned map_x = x + scroll.horizontal;
            const int cell_x = x - static_cast<int>(map_x % TILE_SIZE);
            const int right = std::min(std::min(x + allowance, cell_x + TILE_SIZE), span.right);
            cut.pieces[count++] = Piece{outside_span({x, right}, cell_x),
                                        cell_x,
                                        scroll.vertical,
                                        map_x / TILE_SIZE,
                                        NO_ROW,
                                        PlacedTile{}};
            x = right;
        }
    }
    cut.rule = rule;
    cut.count = count;
}

// Draws from `line` down, but no more than `limit` lines nor past the bottom of a cell. Returns how
// many lines that was.
[[gnu::always_inline]] inline int draw_piece(LayerPlane& plane, const BackgroundMap& map,
                                             Piece& piece, int line, int limit) {
    const unsigned y = line + piece.vertical_scroll;
    if (piece.cell_row != y / TILE_SIZE) {
        piece.cell_row = y / TILE_SIZE;
        piece.cell = map.cell(piece.cell_row, piece.cell_column);
    }
    const int first_row = y % TILE_SIZE;
    const RowRange rows = {first_row, std::min(TILE_SIZE - first_row, limit)};
    tile_draw_clipped(plane.line(line) + piece.x, piece.cell, rows, piece.hidden);
    return rows.count;
}

void draw_lines(LayerPlane& plane, const BackgroundMap& map, Cut& cut, int first_line,
                int end_line) {
    const auto pieces = std::span(cut.pieces).first(cut.count);
    if (end_line == first_line + 1) {  // the usual run under HDMA, worth a loop of its own
        for (Piece& piece : pieces) draw_piece(plane, map, piece, first_line, 1);
        return;
    }
    for (Piece& piece : pieces) {
        for (int line = first_line; line < end_line;) {
            line += draw_piece(plane, map, piece, line, end_line - line);
        }
    }
}

}  // namespace

void gfx_draw_bg_offset_per_tile(int mode, int bg, const BackgroundMap& map,
                                 const LayerTarget& target) {
    for (int line = render_state.first_line; line < render_state.end_line;) {
        const CutRule rule = {
            .mode = mode,
            .map_version = map.version(),
            .own_scroll = gfx_line_scroll[line][bg],
            .table_scroll = gfx_line_scroll[line][LAYER_BG3],
            .table_base = ppu.bg[LAYER_BG3].map_base,
            .table_size = ppu.bg[LAYER_BG3].map_size,
            .spans = target.spans,
        };
        if (rule != cuts[bg].rule) cut_line(cuts[bg], rule, bg);

        const int own_run = lines_scrolled_alike(bg, line, SCREEN_HEIGHT_OVERSCAN);
        const int end_line = line + lines_scrolled_alike(LAYER_BG3, line, own_run);
        draw_lines(target.plane, map, cuts[bg], line, end_line);
        line = end_line;
    }
}
