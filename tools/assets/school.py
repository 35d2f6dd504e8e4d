"""The school's numbers for the tools, read from the game's own headers
(src/kit/kit.h and src/world/school.h), so that each is written once.

Every `inline constexpr int Name = ...;` of the two headers becomes a
constant here, its name in capitals with underscores between the words:
kit::ScreenWidth is SCREEN_WIDTH, TileSize is TILE_SIZE, RoomTileColumns is
ROOM_TILE_COLUMNS, PupilCellWidth is PUPIL_CELL_WIDTH. A value may use
integer literals, + - * / % and parentheses and the names before it; / and %
are C++'s (toward zero).

    import school; school.TILE_SIZE
    eval "$(python3 tools/assets/school.py --shell)"     # the same as shell variables
"""
import ast
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HEADERS = ("src/kit/kit.h", "src/world/school.h")

_DEFINITION = re.compile(r"^inline constexpr int (\w+) =\s*([^;]+);", re.M)


def python_name(name):
    """ScreenWidth -> SCREEN_WIDTH."""
    return re.sub(r"(?<=[a-z0-9])(?=[A-Z])", "_", name).upper()


def _evaluate(expression, known, where):
    def value(node):
        if isinstance(node, ast.Expression):
            return value(node.body)
        if isinstance(node, ast.Constant) and isinstance(node.value, int):
            return node.value
        if isinstance(node, ast.Name) and node.id in known:
            return known[node.id]
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.USub):
            return -value(node.operand)
        if isinstance(node, ast.BinOp):
            a, b = value(node.left), value(node.right)
            if isinstance(node.op, ast.Add):
                return a + b
            if isinstance(node.op, ast.Sub):
                return a - b
            if isinstance(node.op, ast.Mult):
                return a * b
            if isinstance(node.op, (ast.Div, ast.Mod)):
                quotient = abs(a) // abs(b) * (1 if (a < 0) == (b < 0) else -1)
                return quotient if isinstance(node.op, ast.Div) else a - b * quotient
        raise ValueError(f"{where}: cannot read the value {expression!r}")

    python = expression.replace("kit::", "").replace("\n", " ")
    try:
        tree = ast.parse(python, mode="eval")
    except SyntaxError:
        raise ValueError(f"{where}: cannot read the value {expression!r}") from None
    return value(tree)


def read(root=ROOT):
    """{C++ name: value} of every constant of the headers, in their order."""
    known = {}
    for header in HEADERS:
        with open(os.path.join(root, header), encoding="utf-8") as f:
            text = f.read()
        for name, expression in _DEFINITION.findall(text):
            known[name] = _evaluate(expression.strip(), known, f"{header}: {name}")
    return known


NUMBERS = {python_name(name): value for name, value in read().items()}
globals().update(NUMBERS)


def main(argv):
    if argv[1:] != ["--shell"]:
        print("usage: school.py --shell", file=sys.stderr)
        return 2
    for name, value in NUMBERS.items():
        print(f"{name}={value}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
