#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/GlobalQueue.h"
#include "support/ResidentMemory.h"

#include <QTest>

#include <cstdlib>
#include <cstring>
#include <vector>

class TestFreedMemory : public QObject {
    Q_OBJECT

private slots:
    void freedBlocksAmongKeptOnesGoBackToTheSystem()
    {
#if !defined(__GLIBC__)
        QSKIP("glibc's allocator only");
#endif
        if (residentKiB() < 0)
            QSKIP("no /proc/self/status here");
        keepFreedMemoryReturnable();
        // 64 MiB of small blocks, one in every 64 kept: the freed ones cannot be handed
        // back by the top of the heap, only page by page from its middle.
        constexpr size_t blockSize = 1024;
        constexpr size_t count = 64 * 1024;
        std::vector<char *> blocks(count, nullptr);
        const auto burst = [&blocks] {
            for (char *&block : blocks) {
                if (!block) {
                    block = static_cast<char *>(std::malloc(blockSize));
                    std::memset(block, 1, blockSize);
                }
            }
            for (size_t i = 0; i < count; ++i) {
                if (i % 64 != 0) {
                    std::free(blocks[i]);
                    blocks[i] = nullptr;
                }
            }
            return residentKiB();
        };
        const qint64 before = burst();
        // Twice at once: the second call is folded into the first.
        returnFreedMemoryToSystemSoon();
        returnFreedMemoryToSystemSoon();
        QVERIFY(GlobalQueue::waitForDone(10000));
        const qint64 after = residentKiB();
        QVERIFY2(before - after > 32 * 1024,
                 qPrintable(QStringLiteral("resident %1 KiB before, %2 KiB after").arg(before).arg(after)));

        // A later burst gets a run of its own.
        const qint64 again = burst();
        returnFreedMemoryToSystemSoon();
        QVERIFY(GlobalQueue::waitForDone(10000));
        QVERIFY(again - residentKiB() > 32 * 1024);
        for (char *block : blocks)
            std::free(block);
    }
};

QTEST_GUILESS_MAIN(TestFreedMemory)
#include "tst_freedmemory.moc"
