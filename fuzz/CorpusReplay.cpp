// Runs a fuzz target's entry point once for each file of its seed corpus, without libFuzzer, so
// that the normal build links every target against the application's library and the test suite
// feeds it the seeds: a target that no longer builds, or a decoder that now crashes or breaks one
// of the target's checks on a seed, fails the suite.
//   <target>_replay <corpus folder or file>…
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
// Optional in a target, as with libFuzzer.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

QStringList inputsOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return {path};
    QStringList files;
    const QDir dir(path);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder or file>...\n", argv[0]);
        return 2;
    }
    QStringList inputs;
    for (int i = 1; i < argc; ++i)
        inputs += inputsOf(QString::fromLocal8Bit(argv[i]));

    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    int fed = 0;
    for (const QString &path : inputs) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "%s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
        // A copy of exactly the file's size, so that a read past the end is not hidden by the
        // terminating zero QByteArray keeps after its data.
        std::vector<uint8_t> data(bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput(data.data(), data.size());
        ++fed;
    }
    // An empty or missing corpus would make this a test of nothing.
    if (fed == 0) {
        std::fprintf(stderr, "no input found\n");
        return 1;
    }
    std::fprintf(stderr, "%d inputs replayed\n", fed);
    return 0;
}
