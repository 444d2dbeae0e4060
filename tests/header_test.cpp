// The public header against the export list: every export of tavro.def has its declaration and
// its pointer type in tavro.h, and the version the header spells is the one the library reports.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "include/tavro.h"

namespace {

std::string Read(const char* relative) {
    std::ifstream in(std::string(TAVRO_SOURCE_DIR) + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Header, EveryExportHasItsDeclarationAndPointerTypeAndNoOtherTypeIsThere) {
    const std::string def = Read("exports/tavro.def"), header = Read("include/tavro.h");
    ASSERT_FALSE(def.empty());
    ASSERT_FALSE(header.empty());
    const std::regex exportLine(R"(^\s+([A-Za-z_]+)@\d+\s*$)");
    std::set<std::string> exports;
    std::istringstream lines(def);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, exportLine))
            exports.insert(m[1]);
    }
    EXPECT_GT(exports.size(), 30u);
    for (const std::string& name : exports) {
        EXPECT_NE(header.find("TAVRO_API " + name + "("), std::string::npos) << name;
        EXPECT_NE(header.find("TAVRO_API* TAVRO_PFN_" + name + ")("), std::string::npos) << name;
    }
    const std::regex pointerType(R"(TAVRO_PFN_([A-Za-z_]+)\)\()");
    for (auto it = std::sregex_iterator(header.begin(), header.end(), pointerType);
         it != std::sregex_iterator(); ++it) {
        EXPECT_EQ(exports.count((*it)[1]), 1u) << (*it)[1] << " is not exported";
    }
}

// The header's numbers are the project's one version, and the library reports them.
TEST(Header, TheVersionIsTheProjectsAndTheLibraryReportsIt) {
    EXPECT_EQ(DxGetVersion(), TAVRO_VERSION);
    EXPECT_EQ(std::to_string(TAVRO_VERSION_MAJOR) + "." + std::to_string(TAVRO_VERSION_MINOR) +
                  "." + std::to_string(TAVRO_VERSION_PATCH),
              TAVRO_PROJECT_VERSION);
}

}  // namespace
