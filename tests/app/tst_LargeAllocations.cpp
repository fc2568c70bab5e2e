#include "app/LargeAllocations.h"

#include <QFile>
#include <QTest>
#include <QThreadPool>

#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Keeps the compiler from pairing a malloc with its free and leaving both out.
void *volatile sink = nullptr;

void *touched(size_t bytes)
{
    void *block = std::malloc(bytes);
    std::memset(block, 0x5a, bytes);
    sink = block;
    return block;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : -1;
}

} // namespace

class LargeAllocationsTest : public QObject
{
    Q_OBJECT
private slots:
    void largeBlockKeepsItsOwnMappingAfterALargerOneIsFreed();
    void freedPagesBetweenLiveBlocksGoBack();
};

void LargeAllocationsTest::largeBlockKeepsItsOwnMappingAfterALargerOneIsFreed()
{
#if defined(__GLIBC__)
    mapLargeAllocationsApart();
    // Left alone, freeing a mapped 8 MiB block raises the threshold to 8 MiB, and the next
    // 512 KiB block then comes from the pools.
    std::free(touched(8 << 20));
    const size_t mappedBefore = mallinfo2().hblks;
    void *block = touched(512 << 10);
    QCOMPARE(mallinfo2().hblks, mappedBefore + 1);
    std::free(block);
#else
    QSKIP("only the GNU C library keeps freed large blocks in its pools");
#endif
}

void LargeAllocationsTest::freedPagesBetweenLiveBlocksGoBack()
{
#if defined(__GLIBC__)
    // 64 MiB of small blocks, freed all but the last: the pool cannot shrink past a live block,
    // so the freed pages stay resident until they are handed back.
    std::vector<void *> blocks;
    for (int i = 0; i < 64 * 256; ++i)
        blocks.push_back(touched(4000));
    for (size_t i = 0; i + 1 < blocks.size(); ++i)
        std::free(blocks[i]);
    const qint64 before = residentBytes();

    returnFreedMemory();
    QThreadPool::globalInstance()->waitForDone();

    QCOMPARE_LT(residentBytes(), before - (48 << 20));
    std::free(blocks.back());
#else
    QSKIP("only the GNU C library keeps freed pages in its pools");
#endif
}

QTEST_GUILESS_MAIN(LargeAllocationsTest)
#include "tst_LargeAllocations.moc"
