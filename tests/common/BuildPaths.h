#pragma once

#include <QString>

// Where this build's sources, outputs and programs are. A source file generated at configure time
// holds them rather than the compiler's command line, so that the same sources compile to the same
// objects in any checkout and a compiler cache serves a fresh clone.
namespace BuildPaths {
QString sourceDir();
QString buildDir();
QString appProgram();
QString standinProgram();
} // namespace BuildPaths
