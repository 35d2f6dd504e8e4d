// The catalogs compiled into the program from po/*.po (tools/po_table.py
// writes their table at build time).
#pragma once

namespace kit::language {

struct CatalogEntry {
    const char* id;    // the game's own text
    const char* text;  // its translation
};

struct Catalog {
    const char* code;  // "en"
    const CatalogEntry* entries;
    int count;
};

// The catalogs by language code; the table ends with one whose code is null.
extern const Catalog Catalogs[];

}  // namespace kit::language
