/*
 * Gives each pointer in the header's list its storage, null at first, and fills them in list order
 * until a lookup fails.
 */
#include "platform/render/GlFunctions.h"

namespace pf::gl {

#define PF_GL_DEFINE(type, name) type name = nullptr;
PF_GL_FUNCTIONS(PF_GL_DEFINE)
#undef PF_GL_DEFINE

bool Load(void* (*getProc)(const char*), const char** missing) {
#define PF_GL_LOAD(type, name)                                                                               \
    name = reinterpret_cast<type>(getProc("gl" #name));                                                      \
    if (!name) {                                                                                             \
        if (missing) *missing = "gl" #name;                                                                  \
        return false;                                                                                        \
    }
    // At the first failure that pointer is null, earlier ones stay loaded and later ones keep
    // their former values.
    PF_GL_FUNCTIONS(PF_GL_LOAD)
#undef PF_GL_LOAD
    return true;
}

} // namespace pf::gl
