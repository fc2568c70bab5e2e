// The renderer chosen at start: the software scene graph for a software rasteriser or no OpenGL,
// Qt's hardware path for a GPU, and ORBEL_RENDERER over both.

#include "rendering/RendererChoice.h"

#include <QTest>

#include <optional>

using RendererChoice::Renderer;

// Lets the test table store an optional string as a column and QFETCH read it back. The optional
// keeps two cases apart: no value means there is no OpenGL, while an empty string means OpenGL
// gave no renderer name.
Q_DECLARE_METATYPE(std::optional<QString>)

class RendererChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    void decide_data();
    void decide();
};

void RendererChoiceTest::decide_data()
{
    QTest::addColumn<QByteArray>("override");
    QTest::addColumn<std::optional<QString>>("gl");
    QTest::addColumn<Renderer>("expected");
    const std::optional<QString> none;
    const std::optional<QString> llvmpipe(QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)"));
    const std::optional<QString> intel(QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));

    // The rows down to the virtual GPU pass a null override, so the renderer name alone decides.
    QTest::newRow("llvmpipe") << QByteArray() << llvmpipe << Renderer::Software;
    QTest::newRow("older llvmpipe") << QByteArray() << std::optional<QString>(QStringLiteral("Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)")) << Renderer::Software;
    QTest::newRow("softpipe") << QByteArray() << std::optional<QString>(QStringLiteral("softpipe")) << Renderer::Software;
    QTest::newRow("classic swrast") << QByteArray() << std::optional<QString>(QStringLiteral("Software Rasterizer")) << Renderer::Software;
    QTest::newRow("swrast by name") << QByteArray() << std::optional<QString>(QStringLiteral("Mesa swrast")) << Renderer::Software;
    QTest::newRow("no OpenGL") << QByteArray() << none << Renderer::Software;
    // An empty name identifies no GPU, so it is treated like missing OpenGL and gets the software
    // renderer.
    QTest::newRow("empty renderer string") << QByteArray() << std::optional<QString>(QString()) << Renderer::Software;
    QTest::newRow("Intel GPU") << QByteArray() << intel << Renderer::Hardware;
    // A GPU driver built on LLVM names it too: it is not a rasteriser on the processor.
    QTest::newRow("AMD GPU naming LLVM") << QByteArray()
        << std::optional<QString>(QStringLiteral("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)"))
        << Renderer::Hardware;
    QTest::newRow("NVIDIA GPU") << QByteArray() << std::optional<QString>(QStringLiteral("NVIDIA GeForce RTX 3060/PCIe/SSE2")) << Renderer::Hardware;
    // The guest's driver passes drawing on to the host's GPU, so it counts as hardware.
    QTest::newRow("virtual GPU of a host") << QByteArray() << std::optional<QString>(QStringLiteral("virgl (NVIDIA GeForce GTX 1080)")) << Renderer::Hardware;

    QTest::newRow("software over a GPU") << QByteArray("software") << intel << Renderer::Software;
    QTest::newRow("hardware over llvmpipe") << QByteArray("hardware") << llvmpipe << Renderer::Hardware;
    // A valid override is followed even where the name would have led to software, so "hardware"
    // wins with nothing detected at all.
    QTest::newRow("hardware without OpenGL") << QByteArray("hardware") << none << Renderer::Hardware;
    // The value is trimmed and compared without regard to case: " Software\n" is read as
    // "software".
    QTest::newRow("any case, spaces around") << QByteArray(" Software\n") << intel << Renderer::Software;
    // An unknown value is ignored, not mapped to a fixed renderer. This row and the next use
    // different GPUs to show it: each gets what it would get with no override.
    QTest::newRow("bad value over llvmpipe") << QByteArray("gpu") << llvmpipe << Renderer::Software;
    QTest::newRow("bad value over a GPU") << QByteArray("opengl") << intel << Renderer::Hardware;
    QTest::newRow("empty value") << QByteArray("") << intel << Renderer::Hardware;
}

void RendererChoiceTest::decide()
{
    QFETCH(QByteArray, override);
    QFETCH(std::optional<QString>, gl);
    QFETCH(Renderer, expected);
    // The decision depends on its two arguments alone, so the test needs neither the environment
    // variable nor an OpenGL context, and a main without a GUI is enough.
    QCOMPARE(RendererChoice::decide(override, gl), expected);
}

QTEST_GUILESS_MAIN(RendererChoiceTest)
#include "tst_RendererChoice.moc"
