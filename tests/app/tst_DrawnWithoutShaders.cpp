// No view of the application or of the widget draws through a shader effect: Qt Quick's software
// scene graph, which the application chooses where OpenGL is a software rasteriser, draws none of
// them, so a view built on one would lose its covers, shadows or masks there. Every QML file under
// Orbel/ and OrbelWidget/ is read; comments and string literals do not count.

#include "common/BuildPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// The text with comments and the contents of string literals blanked (line breaks kept, so line
// numbers stay right).
QString codeOnly(const QString &text)
{
    QString out = text;
    enum { Code, LineComment, BlockComment, String } state = Code;
    QChar quote;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar next = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == u'/' && next == u'/') {
                state = LineComment;
                out[i] = u' ';
            } else if (c == u'/' && next == u'*') {
                state = BlockComment;
                out[i] = u' ';
            } else if (c == u'"' || c == u'\'' || c == u'`') {
                state = String;
                quote = c;
            }
            break;
        case LineComment:
            if (c == u'\n')
                state = Code;
            else
                out[i] = u' ';
            break;
        case BlockComment:
            if (c == u'*' && next == u'/') {
                out[i] = out[i + 1] = u' ';
                ++i;
                state = Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        case String:
            if (c == u'\\') {
                out[i] = u' ';
                if (i + 1 < out.size() && out.at(i + 1) != u'\n')
                    out[++i] = u' ';
            } else if (c == quote) {
                state = Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        }
    }
    return out;
}

// Each use of a shader effect in a QML text, as "line N: what".
QStringList shaderEffects(const QString &text)
{
    static const QList<std::pair<QRegularExpression, QString>> patterns{
        {QRegularExpression(QStringLiteral(R"(\bimport\s+(Qt5Compat\.GraphicalEffects|QtGraphicalEffects|QtQuick\.Effects)\b)")),
         QStringLiteral("imports a module of shader effects")},
        {QRegularExpression(QStringLiteral(R"(\b(ShaderEffectSource|ShaderEffect|MultiEffect)\b)")), QStringLiteral("uses %1")},
        {QRegularExpression(QStringLiteral(R"(\blayer\s*\.\s*effect\b)")), QStringLiteral("sets layer.effect")},
        {QRegularExpression(QStringLiteral(R"(\blayer\s*\{[^}]*\beffect\s*:)")), QStringLiteral("sets layer.effect")},
    };
    const QString code = codeOnly(text);
    QStringList found;
    for (const auto &[pattern, what] : patterns) {
        for (const QRegularExpressionMatch &match : pattern.globalMatch(code)) {
            const int line = int(code.left(match.capturedStart()).count(u'\n')) + 1;
            found << QStringLiteral("line %1: %2").arg(line).arg(what.contains(u'%') ? what.arg(match.captured(1)) : what);
        }
    }
    return found;
}

} // namespace

class DrawnWithoutShadersTest : public QObject
{
    Q_OBJECT

private slots:
    void detects_data();
    void detects();
    void viewsUseNone_data();
    void viewsUseNone();
};

// The check itself, on small texts: each form of a shader effect is caught; mentions in comments
// and strings, and names that merely contain the words, are not.
void DrawnWithoutShadersTest::detects_data()
{
    QTest::addColumn<QString>("qml");
    QTest::addColumn<int>("uses");
    QTest::newRow("graphical effects import") << "import QtQuick\nimport Qt5Compat.GraphicalEffects\nItem {}" << 1;
    QTest::newRow("versioned import") << "import Qt5Compat.GraphicalEffects 6.0\nItem {}" << 1;
    QTest::newRow("Qt 5 module name") << "import QtGraphicalEffects 1.15\nItem {}" << 1;
    QTest::newRow("effects module") << "import QtQuick.Effects\nItem {}" << 1;
    QTest::newRow("shader effect") << "Item { ShaderEffect { fragmentShader: \"x.frag.qsb\" } }" << 1;
    QTest::newRow("effect source") << "Item {\n  ShaderEffectSource { sourceItem: a; live: true }\n}" << 1;
    QTest::newRow("typed property") << "Item { property ShaderEffectSource s }" << 1;
    QTest::newRow("multi effect") << "Item { MultiEffect { blurEnabled: true } }" << 1;
    QTest::newRow("layer dot effect") << "Rectangle { layer.enabled: true; layer.effect: Glow {} }" << 1;
    QTest::newRow("layer group effect") << "Rectangle { layer { enabled: true\n effect: Blur {} } }" << 1;
    QTest::newRow("plain layer") << "Rectangle { layer.enabled: true; layer.smooth: true }" << 0;
    QTest::newRow("in a line comment") << "// no ShaderEffect here, nor layer.effect\nItem {}" << 0;
    QTest::newRow("in a block comment") << "/* import Qt5Compat.GraphicalEffects\n MultiEffect */ Item {}" << 0;
    QTest::newRow("in a string") << "Text { text: \"ShaderEffectSource { }\" }" << 0;
    QTest::newRow("in a string with quotes") << "Text { text: 'it\\'s a ShaderEffect' }" << 0;
    QTest::newRow("longer names") << "Item { property var myShaderEffects; property bool noMultiEffectHere }" << 0;
}

void DrawnWithoutShadersTest::detects()
{
    QFETCH(QString, qml);
    QFETCH(int, uses);
    QCOMPARE(shaderEffects(qml).size(), uses);
}

void DrawnWithoutShadersTest::viewsUseNone_data()
{
    QTest::addColumn<QString>("path");
    const QString root = BuildPaths::sourceDir();
    for (const QString folder : {"Orbel", "OrbelWidget"}) {
        QDirIterator files(root + u'/' + folder, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList paths;
        while (files.hasNext())
            paths << files.next();
        paths.sort();
        for (const QString &path : paths)
            QTest::newRow(qPrintable(path.mid(root.size() + 1))) << path;
    }
}

void DrawnWithoutShadersTest::viewsUseNone()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList uses = shaderEffects(QString::fromUtf8(file.readAll()));
    QVERIFY2(uses.isEmpty(), qPrintable(uses.join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(DrawnWithoutShadersTest)
#include "tst_DrawnWithoutShaders.moc"
