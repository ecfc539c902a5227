/*
 * Joins the words of a case description into a test name in one pass over its characters.
 */
#include "case_names.h"

#include <cctype>

std::string caseName(const char *words)
{
    std::string name;
    bool wordStart = true;
    for (const char *c = words; *c; ++c) {
        // isalnum and toupper are undefined for a negative char.
        const unsigned char ch = static_cast<unsigned char>(*c);
        if (!std::isalnum(ch)) {
            wordStart = true;
            continue;
        }
        name += wordStart ? char(std::toupper(ch)) : char(ch);
        wordStart = false;
    }
    return name;
}
