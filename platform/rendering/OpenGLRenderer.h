#pragma once

#include <QString>

#include <optional>

// The renderer string of the platform's OpenGL as this process sees it ("llvmpipe (LLVM 15.0.6,
// 256 bits)", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"), or none when the platform offers no
// OpenGL or no context could be made current. Needs the application object. Loads the OpenGL
// implementation: RendererChoice asks in a child process (orbel-renderer-probe).
std::optional<QString> openGLRenderer();
