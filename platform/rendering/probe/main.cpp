// orbel-renderer-probe: prints the renderer string of the platform's OpenGL as a Qt program sees it
// and exits; exits with 1 and prints nothing when there is none. RendererChoice runs it at a
// program's start, so that a program that ends up on Qt Quick's software scene graph never loads
// the OpenGL implementation itself.
#include "rendering/OpenGLRenderer.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const std::optional<QString> renderer = openGLRenderer();
    if (!renderer)
        return 1;
    std::fputs(renderer->toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
