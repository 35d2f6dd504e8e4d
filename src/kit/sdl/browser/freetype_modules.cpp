// The browser's FreeType holds only what draws the game's font (an
// OpenType font with PostScript outlines, hinted for one-bit glyphs): the
// CFF driver with the sfnt tables, the PostScript helpers and hinter it uses,
// and the renderer of one-bit glyphs. FreeType's own start-up adds every
// driver it was built with (TrueType, Type 1, PCF, BDF ...), the auto-hinter
// (which never hints a CFF font's one-bit glyphs: the driver's own hinting
// does) and the renderer of anti-aliased glyphs (which one-bit glyphs are
// handed past). These take the place of its start-up and end (ftinit.c) at
// link time; the game's glyphs are the same as with all of them.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <initializer_list>

extern "C" {
// FreeType's own (ftsystem.c), which its public headers leave out.
FT_Memory FT_New_Memory(void);
void FT_Done_Memory(FT_Memory memory);

extern const FT_Module_Class cff_driver_class;
extern const FT_Module_Class psaux_module_class;
extern const FT_Module_Class psnames_module_class;
extern const FT_Module_Class pshinter_module_class;
extern const FT_Module_Class sfnt_module_class;
extern const FT_Module_Class ft_raster1_renderer_class;

namespace {
FT_Memory libraryMemory = nullptr;
}

// In FreeType's own order (its module list, ftmodule.h).
void FT_Add_Default_Modules(FT_Library library) {
    for (const FT_Module_Class* module :
         {&cff_driver_class, &psaux_module_class, &psnames_module_class, &pshinter_module_class,
          &sfnt_module_class, &ft_raster1_renderer_class})
        FT_Add_Module(library, module);
}

FT_Error FT_Init_FreeType(FT_Library* library) {
    FT_Memory memory = FT_New_Memory();
    if (memory == nullptr) return FT_Err_Unimplemented_Feature;
    const FT_Error error = FT_New_Library(memory, library);
    if (error != FT_Err_Ok) {
        FT_Done_Memory(memory);
        return error;
    }
    libraryMemory = memory;
    FT_Add_Default_Modules(*library);
    return FT_Err_Ok;
}

FT_Error FT_Done_FreeType(FT_Library library) {
    if (library == nullptr) return FT_Err_Invalid_Library_Handle;
    FT_Done_Library(library);
    FT_Done_Memory(libraryMemory);
    libraryMemory = nullptr;
    return FT_Err_Ok;
}
}
