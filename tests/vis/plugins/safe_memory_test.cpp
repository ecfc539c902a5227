// The helper's reads of what a plug-in points at: texts are cut at their limit without splitting
// a character, and memory that is not readable gives a failed read, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "safe_memory.h"

namespace {

// Two pages: the first readable, the second not.
class GuardedPages
{
public:
    GuardedPages()
        : m_page(size_t(sysconf(_SC_PAGESIZE)))
    {
        void *memory = mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_memory = static_cast<char *>(memory);
        mprotect(m_memory + m_page, m_page, PROT_NONE);
    }
    ~GuardedPages() { munmap(m_memory, 2 * m_page); }
    // Where `bytes` end at the end of the readable page.
    const char *atPageEnd(const std::string &bytes)
    {
        char *start = m_memory + m_page - bytes.size();
        std::copy(bytes.begin(), bytes.end(), start); // as they are: a text may lack its end here
        return start;
    }

private:
    size_t m_page;
    char *m_memory = nullptr;
};

TEST(SafeMemory, TextsAreCutAtTheLimitWithoutSplittingACharacter)
{
    const std::string e = "\xc3\xa9"; // é, two bytes
    const struct
    {
        const char *what;
        std::string text;
        std::string read;
    } cases[] = {
        { "a short text", "Scope", "Scope" },
        { "cut at the limit", std::string(300, 'A'), std::string(255, 'A') },
        { "a character the cut splits is left out", std::string(254, 'A') + e, std::string(254, 'A') },
        { "a character that ends at the limit stays", std::string(253, 'A') + e + "B", std::string(253, 'A') + e },
        { "a three-byte character split after two bytes", std::string(253, 'A') + "\xe2\x82\xac",
            std::string(253, 'A') },
    };
    for (const auto &c : cases) {
        std::string read;
        ASSERT_TRUE(SafeText(c.text.c_str(), 255, read)) << c.what;
        EXPECT_EQ(read, c.read) << c.what;
    }
    std::string read = "old";
    EXPECT_TRUE(SafeText(nullptr, 255, read));
    EXPECT_EQ(read, "") << "a null text is empty";
}

TEST(SafeMemory, UnreadableMemoryFailsTheRead)
{
    GuardedPages pages;
    std::string read;
    EXPECT_TRUE(SafeText(pages.atPageEnd(std::string("end") + '\0'), 255, read)) << "ends just before the guard";
    EXPECT_EQ(read, "end");
    EXPECT_FALSE(SafeText(pages.atPageEnd("runs on"), 255, read)) << "runs into the guard page";
    EXPECT_FALSE(SafeText(reinterpret_cast<const char *>(16), 255, read)); // NOLINT(performance-no-int-to-ptr)
    char record[64];
    EXPECT_FALSE(SafeCopy(record, pages.atPageEnd(std::string(32, 'x')), sizeof record)) << "half of it unreadable";
    EXPECT_TRUE(SafeCopy(record, pages.atPageEnd(std::string(64, 'y')), sizeof record));
    EXPECT_EQ(record[63], 'y');
}

} // namespace
