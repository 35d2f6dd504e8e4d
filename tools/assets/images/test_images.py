"""Checks on the committed pictures and on the room painter.

    /usr/bin/python3 -m unittest discover -s tools/assets/images -t tools/assets
"""
import os
import unittest

import numpy as np
from PIL import Image

import tile_grid
from school import (COLLISION_GRID_ROWS, ITEM_GRID_ROWS, PUPIL_CELL_HEIGHT as CELL_H,
                    PUPIL_CELL_WIDTH as CELL_W, ROOM_HEIGHT, ROOM_TILE_COLUMNS, SCREEN_HEIGHT,
                    SCREEN_WIDTH, TILE_SIZE as TILE, TOOL_GRID_ROWS)
from images import common, monster, pupil, rooms, screens, tiles, words

R = common.OUT


def load(rel):
    with Image.open(os.path.join(R, rel)) as im:
        im.load()
        return im.copy()


SCREEN = (SCREEN_WIDTH, SCREEN_HEIGHT)
SIZES = {
    "Title.png": SCREEN, "GameOver.png": SCREEN, "GameClear.png": SCREEN,
    "Select.png": (40, 40), "Menu.png": (420, 260), "Comment.png": (SCREEN_WIDTH, 255),
    "Player/PlayerNomal.png": (CELL_W, CELL_H), "Player/PlayerNomalUp.png": (CELL_W, CELL_H),
    "Player/PlayerNomalDown.png": (CELL_W, CELL_H), "Player/PlayerWalk.png": (12 * CELL_W, CELL_H),
    "Player/PlayerWalkUp.png": (8 * CELL_W, CELL_H),
    "Player/PlayerWalkDown.png": (8 * CELL_W, CELL_H),
    "Enemy/RuvoWalk.png": (monster.W, monster.H), "Enemy/RuvoWalkUp.png": (monster.W, monster.H),
    "Enemy/RuvoWalkDown.png": (monster.W, monster.H),
    "collisioncheck.png": (6 * TILE, TILE), "Tool.png": (8 * TILE, TILE),
    "Item.png": (8 * TILE, TILE),
    "Map/ClassRoom.png": SCREEN, "Map/Corridor1.png": SCREEN,
    "Map/Floor.png": SCREEN, "Map/Corridor2.png": SCREEN,
    "Map/Floor2.png": SCREEN, "Map/Entrance.png": SCREEN,
}


class CommittedPictures(unittest.TestCase):
    def test_every_picture_exists_with_its_size(self):
        for rel, size in SIZES.items():
            with self.subTest(rel=rel):
                self.assertEqual(load(rel).size, size)

    def test_full_screens_are_opaque(self):
        for rel in ("Title.png", "GameOver.png", "GameClear.png"):
            with self.subTest(rel=rel):
                a = np.asarray(load(rel).convert("RGBA"))
                self.assertTrue((a[:, :, 3] == 255).all())

    def test_the_way_back_to_the_title_has_a_copy_for_each_kind_of_input(self):
        """In every language, the game-over and the clear screen each have a
        copy for a pad, for touch and for the player's own keys that differs
        from the screen only in the line at its foot, which stands in the
        same place on both."""
        x0, y = screens.BACK_AT
        left, top, right, bottom = x0 - 24, y - 16, screens.BACK_RIGHT + 24, y + 80
        for folder in [R] + [common.lang_out(code) for code in words.languages()]:
            for rel in ("GameOver.png", "GameClear.png"):
                with Image.open(os.path.join(folder, rel)) as im:
                    screen = np.asarray(im.convert("RGB")).astype(int)
                for kind in ("pad", "touch", "keys"):
                    with self.subTest(folder=folder, rel=rel, kind=kind):
                        with Image.open(os.path.join(folder, kind, rel)) as im:
                            copy = np.asarray(im.convert("RGB")).astype(int)
                        ys, xs = np.nonzero(np.abs(screen - copy).sum(axis=2))
                        self.assertGreater(len(xs), 1000, "the same words as the keyboard's")
                        self.assertGreaterEqual(xs.min(), left)
                        self.assertLessEqual(xs.max(), right)
                        self.assertGreaterEqual(ys.min(), top)
                        self.assertLessEqual(ys.max(), bottom)

    def test_sprites_have_transparent_corners(self):
        for rel in ("Select.png", "Menu.png", "Comment.png", "Player/PlayerWalk.png",
                    "Enemy/RuvoWalk.png", "Item.png"):
            with self.subTest(rel=rel):
                a = np.asarray(load(rel).convert("RGBA"))
                self.assertEqual(a[0, 0, 3], 0)
                self.assertLess(a[-1, -1, 3], 8)    # at most a faint drop shadow

    def test_first_furniture_cell_is_empty_and_the_rest_are_not(self):
        a = np.asarray(load("Tool.png").convert("RGBA"))
        self.assertEqual(int(a[:, 0:TILE, 3].max()), 0)
        for k in range(1, 8):
            with self.subTest(cell=k):
                self.assertGreater(int((a[:, TILE * k:TILE * k + TILE, 3] > 0).sum()), 300)

    def test_sheet_cells_differ_so_kinds_stay_distinct(self):
        for rel, n in (("collisioncheck.png", 6), ("Item.png", 8)):
            a = np.asarray(load(rel).convert("RGBA"))
            cells = {a[:, TILE * k:TILE * k + TILE].tobytes() for k in range(n)}
            with self.subTest(rel=rel):
                self.assertEqual(len(cells), n)

    def test_room_pictures_leave_the_key_help_open_in_an_unlit_corner(self):
        x0, y0, x1, y1 = rooms.HELP_OPENING
        for rel in rooms.ROOMS.values():
            with self.subTest(rel=rel):
                a = np.asarray(load(rel).convert("RGBA")).astype(int)
                # the help's lines, from (10, 750) to near (382, 863), and room round them
                self.assertEqual(int(a[750:871, 10:431, 3].max()), 0)
                self.assertEqual(int(a[y0:y1, x0:x1, 3].max()), 0)
                # nothing marks the opening while the help is hidden: the room
                # is black right round it, no frame, no glow
                ring = np.zeros(a.shape[:2], bool)
                ring[y0 - 24:y1 + 24, x0:x1 + 24] = True
                ring[y0:y1, x0:x1] = False
                self.assertLessEqual(int(a[ring, :3].max()), 8)
                # ...and covers the rest of the screen
                self.assertGreater(float((a[:, :, 3] == 255).mean()), 0.9)
                self.assertLess(os.path.getsize(os.path.join(R, rel)), 1 << 20)

    def test_the_shadow_round_the_key_help_fades_without_an_edge(self):
        x0, y0, x1, y1 = rooms.HELP_OPENING
        grey = Image.new("RGBA", (rooms.ROOM_W, rooms.ROOM_H), (200, 200, 200, 255))
        keep = np.asarray(rooms.open_help_corner(grey))[:, :, 0].astype(int)
        self.assertLessEqual(int(keep[y0 - 16:y1 + 16, 0:x1 + 16].max()), 2)
        # the room away from the corner is untouched
        self.assertEqual(int(keep[:460, :].min()), 200)
        self.assertEqual(int(keep[:, 900:].min()), 200)
        # lighter step by step going out from the opening, to the right, up,
        # down and aslant, never by much at once
        mid = (y0 + y1) // 2
        for name, line in (("right", keep[mid, x1:]), ("up", keep[y0::-1, 40]),
                           ("down", keep[y1:, 40]),
                           ("aslant", keep[np.arange(y1, rooms.ROOM_H), np.arange(x1, x1 + rooms.ROOM_H - y1)])):
            with self.subTest(line=name):
                step = np.diff(line)
                self.assertGreaterEqual(int(step.min()), 0)
                self.assertLessEqual(int(step.max()), 3)
        # it darkens the floor toward the corner, not only round the opening
        self.assertLess(int(keep[1060, 40]), 100)


class RoomsAtAGlance(unittest.TestCase):
    """What a player tells the rooms apart by, read from the committed
    pictures over the tiles the maps give."""

    @classmethod
    def setUpClass(cls):
        cls.world = rooms.load_world()
        # where the shadow at the key help dims the room, it is not the floor's own light
        grey = Image.new("RGBA", (rooms.ROOM_W, rooms.ROOM_H), (255, 255, 255, 255))
        cls.shadowed = np.asarray(rooms.open_help_corner(grey))[:, :, 0] < 255

    def floor_colour(self, room, unlit):
        rx, ry = room
        a = np.asarray(load(rooms.ROOMS[room]).convert("RGB")).astype(float)
        w = self.world
        px = []
        cols = ROOM_TILE_COLUMNS
        for r in range(COLLISION_GRID_ROWS):
            for c in range(rx * cols, rx * cols + cols):
                y, x = r * TILE - ry * ROOM_HEIGHT, (c - rx * cols) * TILE
                if not 0 <= y <= ROOM_HEIGHT - TILE or w.furniture[r, c]:
                    continue
                if self.shadowed[y:y + TILE, x:x + TILE].any():
                    continue
                if (w.dark[r, c] if unlit else w.kind[r, c] == rooms.FREE):
                    px.append(a[y + 8:y + 56, x + 8:x + 56].reshape(-1, 3))
        return np.concatenate(px).mean(axis=0) if px else None

    def test_the_two_corridors_differ_in_floor_colour(self):
        upper = self.floor_colour((1, 0), unlit=False)
        lower = self.floor_colour((3, 0), unlit=False)
        self.assertGreater(float(np.abs(upper - lower).max()), 20)
        self.assertGreater(upper[0], upper[2])          # warm boards upstairs
        self.assertGreater(lower[1], lower[0] + 15)     # green below

    def test_unlit_floor_stays_dark_and_lit_floor_stays_dim(self):
        # (away from the shadow at the key help, which darkens both alike)
        for room, rel in rooms.ROOMS.items():
            lit = self.floor_colour(room, unlit=False)
            with self.subTest(rel=rel):
                self.assertLess(lit.mean(), 90)
                unlit = self.floor_colour(room, unlit=True)
                if unlit is not None:
                    self.assertLess(unlit.mean(), 0.35 * lit.mean())


class CharacterPlacement(unittest.TestCase):
    """The game centres the cells and tests collisions low on the body."""

    def rows_cols(self, cell):
        a = np.asarray(cell.convert("RGBA"))[:, :, 3] > 200
        ys, xs = np.nonzero(a)
        return ys, xs

    def test_pupil_stands_on_the_cell_bottom_centred(self):
        cells = [load("Player/PlayerNomal.png"), load("Player/PlayerNomalUp.png"),
                 load("Player/PlayerNomalDown.png")]
        for rel, n in (("Player/PlayerWalk.png", 12), ("Player/PlayerWalkUp.png", 8),
                       ("Player/PlayerWalkDown.png", 8)):
            sheet = load(rel)
            cells += [sheet.crop((CELL_W * k, 0, CELL_W * k + CELL_W, CELL_H)) for k in range(n)]
        for i, cell in enumerate(cells):
            ys, xs = self.rows_cols(cell)
            with self.subTest(cell=i):
                self.assertGreaterEqual(ys.max(), 59)
                self.assertLessEqual(ys.max(), 62)
                self.assertLess(abs((xs.min() + xs.max()) / 2.0 - CELL_W / 2), 4)

    def test_side_walk_frames_are_all_different(self):
        sheet = np.asarray(load("Player/PlayerWalk.png"))
        frames = {sheet[:, CELL_W * k:CELL_W * k + CELL_W].tobytes() for k in range(12)}
        self.assertGreaterEqual(len(frames), 6)

    def test_monster_is_taller_than_the_pupil_with_feet_low(self):
        for rel in ("Enemy/RuvoWalk.png", "Enemy/RuvoWalkUp.png", "Enemy/RuvoWalkDown.png"):
            ys, xs = self.rows_cols(load(rel))
            with self.subTest(rel=rel):
                self.assertGreaterEqual(ys.max(), 68)
                self.assertGreater(ys.max() - ys.min(), 55)


class MenusLineUpWithTheCursor(unittest.TestCase):
    def test_labels_sit_right_of_each_cursor_place(self):
        # Some lettering to the right of each cursor, none under the cursor.
        title = np.asarray(load("Title.png").convert("L")).astype(int)
        for (x, y), _ in screens.TITLE_MENU:
            with self.subTest(entry=(x, y)):
                right = title[y + 8:y + 32, x + 56:x + 260]
                self.assertGreater(int((right > 200).sum()), 60)
        menu = np.asarray(load("Menu.png").convert("RGBA"))
        for (x, y), _ in screens.MENU_ENTRIES:
            lx, ly = x - screens.MENU_POS[0], y - screens.MENU_POS[1]
            with self.subTest(entry=(x, y)):
                label = menu[ly + 8:ly + 32, lx + 50:lx + 200]
                self.assertGreater(int(((label[:, :, :3].min(axis=2) > 200)).sum()), 60)
                under = menu[ly:ly + 40, lx:lx + 40]
                self.assertEqual(int((under[:, :, :3].min(axis=2) > 200).sum()), 0)


class RoomPainterReadsTheGrid(unittest.TestCase):
    """A small fixture school: what the painter takes for floor, unlit floor,
    wall and void."""

    # one room column wide, a few rows, in the characters of rooms.txt
    PLAN = [
        "      ",
        " #### ",
        " #..#####",
        " #.,,,,,#",
        " #.##.###",
        " ####F# ",
    ]

    def world(self, tool_cells=()):
        k = np.full((rooms.ROWS, rooms.COLS), rooms.EMPTY, np.int32)
        for r, line in enumerate(self.PLAN):
            for c, ch in enumerate(line):
                k[r, c] = tile_grid.CHAR_KIND[ch]
        tool = np.zeros((TOOL_GRID_ROWS, rooms.COLS), np.int32)
        for r, c in tool_cells:
            tool[r, c] = 1
        return rooms.World(k, tool, np.zeros((ITEM_GRID_ROWS, ROOM_TILE_COLUMNS), np.int32))

    def test_unlit_floor_is_told_from_the_void_inside_walls(self):
        w = self.world()
        for c in range(3, 8):
            self.assertTrue(w.dark[3, c], c)
        self.assertFalse(w.dark[0, 0])          # outside every wall: void
        self.assertTrue(w.solid[0, 0])
        self.assertFalse(w.dark[5, 7])          # beyond the door: not this room

    def test_furniture_on_a_wall_cell_is_painted_as_floor(self):
        w = self.world(tool_cells=[(2, 6), (4, 3)])
        self.assertTrue(w.floor[2, 6])
        self.assertTrue(w.dark[2, 6])           # it stands in the unlit part
        self.assertTrue(w.floor[4, 3])
        self.assertFalse(w.dark[4, 3])          # next to lit floor
        self.assertFalse(w.floor[4, 4])

    def test_faces_only_where_floor_lies_below_and_not_over_doors(self):
        w = self.world()
        self.assertTrue(w.is_face(1, 2))        # above lit floor
        self.assertTrue(w.is_face(2, 6))        # above unlit floor
        self.assertFalse(w.is_face(1, 1))
        self.assertEqual(w.opening(5, 5), (-1, 0))



class GridReaderReadsLikeTheGame(unittest.TestCase):
    """The cases of the game's own tile-grid tests: the painter must see the
    school the game plays in."""

    CASES = [
        # name, text, (columns, rows, kinds), the grid read (default 6)
        ("values, blanks and signs as strtol reads them",
         "1, 2 ,+3,3x\n", (5, 1, 7), [[1, 2, 3, 3, 6]]),
        ("an empty value reads as 0, an empty line stores one",
         ",x,4\n\n5\n", (3, 3, 7), [[0, 0, 4], [0, 6, 6], [5, 6, 6]]),
        ("CR LF ends a line like LF", "1,2\r\n3,4\r\n", (2, 2, 7), [[1, 2], [3, 4]]),
        ("a lone CR belongs to the value", "1\r2,4\n", (2, 1, 7), [[1, 4]]),
        ("the last value without a line end is dropped", "5,5", (2, 1, 7), [[5, 6]]),
        ("kinds without a slot store nothing", "-1,7,+-3,2\n", (4, 1, 7), [[6, 6, 0, 2]]),
        ("a value keeps its first nine characters",
         "1234567890,000000005,0000000005\n", (3, 1, 7), [[6, 5, 0]]),
        ("values beyond the grid are skipped", "1,2,3\n4,5,6\n0,0,0\n", (2, 2, 7),
         [[1, 2], [4, 5]]),
        ("NUL bytes are ignored", "\x001\x00,2\n", (2, 1, 7), [[1, 2]]),
    ]

    def test_cases(self):
        for name, text, (columns, rows, kinds), want in self.CASES:
            with self.subTest(name):
                self.assertEqual(tile_grid.parse_grid(text, columns, rows, kinds, 6), want)


class Deterministic(unittest.TestCase):
    def test_two_runs_draw_the_same_pixels(self):
        for make in (tiles.make, pupil.make, screens.make_ui):
            a, b = make(), make()
            for rel in a:
                with self.subTest(rel=rel):
                    self.assertEqual(a[rel].tobytes(), b[rel].tobytes())


if __name__ == "__main__":
    unittest.main()
