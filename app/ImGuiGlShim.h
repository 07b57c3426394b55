#pragma once
// Included ahead of ImGui's OpenGL3 backend: GL through epoxy, and without
// polygon modes, which OpenGL ES lacks (epoxy would abort on the call); the
// renderer never leaves the polygon mode changed, so nothing is lost.
#include <epoxy/gl.h>
#undef GL_POLYGON_MODE
