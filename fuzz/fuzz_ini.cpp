// The INI store on any document: loading under both line rules, every lookup with names taken
// from the document itself, edits, and saving, which must give back the same document.
#include "data/ini.h"
#include "fuzz/fuzzsupport.h"
#include "platform/headless.h"

#include <string>

namespace {

// The first section of the text and its first key, and both without their trailing digits.
struct Names {
    std::string section, key, sectionStem, keyStem;
};

std::string withoutDigits(std::string s) {
    while (!s.empty() && s.back() >= '0' && s.back() <= '9')
        s.pop_back();
    return s;
}

Names namesOf(const std::string& data) {
    Names n;
    const size_t open = data.find('[');
    const size_t close = open == std::string::npos ? open : data.find(']', open);
    if (close != std::string::npos) {
        n.section = data.substr(open + 1, close - open - 1);
        const size_t line = data.find('\n', close);
        const size_t eq = line == std::string::npos ? line : data.find('=', line);
        if (eq != std::string::npos) n.key = data.substr(line + 1, eq - line - 1);
    }
    n.sectionStem = withoutDigits(n.section);
    n.keyStem = withoutDigits(n.key);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSetUp();
    const uint64_t seed = fuzzHash(data, size);
    headlessSetTextMode(int(seed & 1));
    fuzzWriteFile("doc.ini", data, size);
    IniFile* ini = iniLoad("doc.ini");
    if (!ini) fuzzFail("a written file could not be loaded");
    const Names n = namesOf(ini->data);

    for (const std::string& section : {n.section, std::string("size"), std::string()}) {
        for (const std::string& key : {n.key, std::string("w"), std::string()}) {
            long length = 0;
            const long at = iniSearch(ini, section, key, &length);
            if (at >= 0 && (at + length > long(ini->data.size()) || length < 0))
                fuzzFail("a value outside the document");
            iniGetInt(ini, section, key, 7);
            iniGetDouble(ini, section, key, 7.5);
            iniGetChar(ini, section, key, 'x');
            iniGetStr(ini, section, key, "none");
            iniKey(ini, section, key);
        }
        iniSection(ini, section);
        iniNKeys(ini, section, n.keyStem);
    }
    iniNSections(ini, n.sectionStem);
    iniGetMark(ini, long(seed % (size + 2)) - 1, "#[\r", 3);

    iniPutStr(ini, n.section, n.key, "new%value");
    iniPutInt(ini, n.section, "fuzzed", int(seed >> 32));
    iniPutStr(ini, "fuzz-new", "k", "v");
    iniSave(ini, nullptr);
    IniFile* again = iniLoad("doc.ini");
    if (!again) fuzzFail("a saved document could not be loaded again");
    if ((seed & 1) == 0 && long(ini->data.size()) < INI_LOAD_LIMIT && again->data != ini->data)
        fuzzFail("a saved document reads back different");
    iniClose(again);
    iniClose(ini);
    return 0;
}
