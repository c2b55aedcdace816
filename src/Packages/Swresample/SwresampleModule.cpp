// The entry of the module kestro-swresample: libswresample's calls (Swresample.h), loaded with the
// library at the first converter.
#include "Packages/Swresample/Swresample.h"

extern "C" __attribute__((visibility("default"))) const void* kestro_module_entry()
{
    static const SwresampleModuleEntry entry{&swr_alloc_set_opts2, &swr_init, &swr_convert, &swr_free};
    return &entry;
}
