// The catalogs compiled into the program from po/*.po (tools/build/po_table.py
// writes their table at build time).
#pragma once

namespace kit::language {

struct CatalogEntry {
    const char* id;    // the game's own text
    const char* text;  // its translation
};

// One of the game's own texts as it is drawn at a larger size than the
// game's: its lines broken anew to fit where the game draws it.
struct LayoutEntry {
    int size;          // 36
    const char* id;    // the game's own text
    const char* text;  // the language's text at that size
};

struct Catalog {
    const char* code;  // "en"
    const CatalogEntry* entries;
    int count;
    const LayoutEntry* layouts;
    int layoutCount;
};

// The catalogs by language code; the table ends with one whose code is null.
extern const Catalog Catalogs[];

}  // namespace kit::language
