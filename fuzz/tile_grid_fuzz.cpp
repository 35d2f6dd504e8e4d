// Fuzzing the tile-grid reader with libFuzzer: any bytes as a grid file's
// text, parsed into each of the game's three grids (slot and grid sizes as
// the game's), with AddressSanitizer and UndefinedBehaviorSanitizer watching
// every read and write. The tiles and the cells are exactly-sized heap blocks,
// so a step outside either is caught at once.
//
// Beyond memory safety, properties that hold for any file:
//   - every cell holds 0 (never written) or a handle of the sheet;
//   - a grid with room to spare reads the same cells where the smaller grid
//     has them (values beyond a grid are skipped, never shifted);
//   - CR LF reads like LF (for files without a CR of their own);
//   - bytes after the last comma or line feed change nothing;
//   - reading the bytes as a file either refuses them with a StartupError,
//     exactly when TileGridFault names a fault, or gives the parsed cells;
//   - the same bytes run on (sparse) past the bound a grid may hold are
//     refused as too large, whatever they are;
//   - the file layer under the reader reads and seeks in the file as in the
//     bytes themselves, the input's last bytes choosing the steps.
// And once, as the fuzzer starts: a missing file, a folder, a named pipe and
// a link to an endless device are each refused with a StartupError, at once.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/files.h"
#include "main/startup_error.h"
#include "world/school.h"
#include "world/tile_grid.h"

namespace {

struct Shape {
    int slots, columns, rows;
    int neverLoaded;  // a slot the sheet does not fill (holds 0), or -1
};

// "Collision.csv", "Tool.csv", "Item.csv".
constexpr Shape Shapes[] = {{7, CollisionGridColumns, CollisionGridRows, 6},
                            {8, ToolGridColumns, ToolGridRows, -1},
                            {6, ItemGridColumns, ItemGridRows, -1}};

std::string PathFor(const char* what) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/firstbell-fuzz-" +
           std::to_string(getpid()) + what;
}

const std::string& Path() {
    static const std::string path = PathFor(".csv");
    return path;
}

// The bytes as the file at Path(), run on in zeros to `size` bytes if more.
void Write(const std::string& bytes, std::size_t size = 0) {
    std::FILE* f = std::fopen(Path().c_str(), "wb");
    if (f == nullptr) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::abort();
    std::fclose(f);
    if (size > bytes.size() && truncate(Path().c_str(), static_cast<off_t>(size)) != 0)
        std::abort();
}

// The harness's own loops are left out of the coverage the fuzzer steers by
// (and out of its cost): only the reader's paths count.
#define HARNESS __attribute__((no_sanitize("coverage")))

// Exactly-sized heap blocks, made once and reused, so every run is quick
// and a step outside them still meets the sanitizer's red zones.
struct Grid {
    std::vector<int> tiles, cells;
    int columns = 0, rows = 0;
};

HARNESS Grid& GridFor(const Shape& s, int columns, int rows) {
    static std::vector<Grid> grids;
    for (Grid& g : grids)
        if (g.columns == columns && g.rows == rows && static_cast<int>(g.tiles.size()) == s.slots)
            return g;
    grids.reserve(8);
    Grid g;
    g.tiles.resize(s.slots);
    for (int k = 0; k < s.slots; ++k) g.tiles[k] = k == s.neverLoaded ? 0 : 1000 + k;
    g.cells.resize(static_cast<std::size_t>(columns) * rows);
    g.columns = columns;
    g.rows = rows;
    grids.push_back(std::move(g));
    return grids.back();
}

HARNESS const std::vector<int>& Parse(const std::string& text, const Shape& s, int columns,
                                      int rows) {
    Grid& g = GridFor(s, columns, rows);
    std::fill(g.cells.begin(), g.cells.end(), 0);
    ParseTileGrid(text, g.tiles.data(), s.slots, g.cells.data(), columns, rows);
    return g.cells;
}

// Through the file; false when the reader refuses it (and why in `why`).
HARNESS bool ReadFile(const Shape& s, std::vector<int>& cells, const std::string& path = Path(),
                      std::string* why = nullptr) {
    Grid& g = GridFor(s, s.columns, s.rows);
    std::fill(g.cells.begin(), g.cells.end(), 0);
    try {
        ReadTileGrid(path, g.tiles.data(), s.slots, g.cells.data(), s.columns, s.rows);
    } catch (const StartupError& e) {
        if (why != nullptr) *why = e.what();
        return false;
    }
    cells = g.cells;
    return true;
}

HARNESS void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "tile grid property broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" HARNESS int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const Shape& s : Shapes) {
        for (int v : Parse(bytes, s, s.columns, s.rows))
            Check(v == 0 || (v >= 1000 && v < 1000 + s.slots), "a cell holds no handle");
    }
    const Shape& c = Shapes[0];
    const std::vector<int> collision = Parse(bytes, c, c.columns, c.rows);

    // More room: the same cells where the game's grid has them.
    const int tall = c.rows + 2;
    const std::vector<int>& big = Parse(bytes, c, c.columns + 3, tall);
    for (int column = 0; column < c.columns; ++column)
        for (int row = 0; row < c.rows; ++row)
            Check(big[column * tall + row] == collision[column * c.rows + row],
                  "a larger grid reads otherwise");

    // CR LF for LF.
    if (bytes.find('\r') == std::string::npos && bytes.find('\n') != std::string::npos) {
        std::string crlf;
        for (char ch : bytes) {
            if (ch == '\n') crlf += '\r';
            crlf += ch;
        }
        Check(Parse(crlf, c, c.columns, c.rows) == collision, "CR LF reads otherwise than LF");
        Check((TileGridFault(crlf) == nullptr) == (TileGridFault(bytes) == nullptr),
              "CR LF is refused otherwise than LF");
    }

    // A tail without separators is never stored.
    Check(Parse(bytes + "12x 4", c, c.columns, c.rows) == collision,
          "bytes after the last separator were stored");

    // The file reader: refuses what TileGridFault names, reads the rest as parsed.
    Write(bytes);
    std::vector<int> read;
    const bool accepted = ReadFile(c, read);
    Check(accepted == (TileGridFault(bytes) == nullptr), "the reader and TileGridFault disagree");
    if (accepted) Check(read == collision, "the file reads otherwise than its text");

    // The file layer, stepped through by the input's last bytes: each step a
    // seek (from the start, the end or the position) or a read, as a
    // decoder would; the bound is the file's size, so reads end with it.
    {
        kit::InputFile file(Path().c_str(), static_cast<std::int64_t>(bytes.size()));
        Check(file.IsOpen() && file.Size() == static_cast<std::int64_t>(bytes.size()),
              "the file does not open");
        std::int64_t at = 0;
        const std::int64_t end = static_cast<std::int64_t>(bytes.size());
        char buffer[64];
        for (std::size_t i = bytes.size() > 8 ? bytes.size() - 8 : 0; i < bytes.size(); ++i) {
            const auto step = static_cast<unsigned char>(bytes[i]);
            const std::int64_t n = step >> 2;
            switch (step & 3) {
                case 0:
                    Check(file.Seek(n, 0) == n, "a seek from the start");
                    at = n;
                    break;
                case 1:
                    if (n > end) break;  // before the start
                    Check(file.Seek(-n, 2) == end - n, "a seek from the end");
                    at = end - n;
                    break;
                case 2:
                    Check(file.Seek(n, 1) == at + n, "a seek from the position");
                    at += n;
                    break;
                case 3: {
                    const std::int64_t got = file.Read(buffer, n);
                    const std::int64_t expected = std::max<std::int64_t>(0, std::min(n, end - at));
                    Check(got == expected,
                          "a read gives more or fewer bytes than the file has there");
                    if (got > 0)
                        Check(bytes.compare(static_cast<std::size_t>(at),
                                            static_cast<std::size_t>(got), buffer,
                                            static_cast<std::size_t>(got)) == 0,
                              "a read gives other bytes than the file's");
                    if (got > 0) at += got;
                    break;
                }
            }
        }
    }

    // Past the bound, the same bytes are too large, however they begin.
    Write(bytes, static_cast<std::size_t>(MaxTileGridBytes) + 1);
    std::string why;
    Check(!ReadFile(c, read, Path(), &why) && why.find("larger than") != std::string::npos,
          "a file over the bound is not refused as too large");
    return 0;
}

// A grid file that cannot be opened, or is no file, is a start-up error, not
// a crash nor a wait; checked once, as the fuzzer starts.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const std::string folder = PathFor("-folder.csv"), pipe = PathFor("-pipe.csv"),
                             endless = PathFor("-endless.csv");
    std::atexit([] {
        for (const std::string* p : {&Path(), &folder, &pipe, &endless}) std::remove(p->c_str());
    });
    if (mkdir(folder.c_str(), 0755) != 0 || mkfifo(pipe.c_str(), 0644) != 0 ||
        symlink("/dev/zero", endless.c_str()) != 0)
        std::abort();
    alarm(10);  // a read that waits on the pipe or reads on and on ends here
    for (const std::string& path :
         {std::string("/nonexistent/Collision.csv"), folder, pipe, endless}) {
        std::vector<int> cells;
        Check(!ReadFile(Shapes[0], cells, path), "a file that is not there, or no file, was read");
    }
    alarm(0);
    return 0;
}
