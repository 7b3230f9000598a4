// Any recording through both readers, the file's line by line and the text's: they agree on
// every input, success or message; and any pack through its reader, whose parts make the same
// pack again.
#include "fuzz/fuzzsupport.h"
#include "race/recording.h"
#include "tools/replay/pack.h"

#include <cstring>

namespace {

bool same(const Recording& a, const Recording& b) {
    if (a.fuel != b.fuel || a.steps.size() != b.steps.size() || a.levelSha256 != b.levelSha256 ||
        a.format != b.format || a.physics != b.physics || a.results != b.results)
        return false;
    for (size_t i = 0; i < a.steps.size(); i++)
        if (a.steps[i].frames != b.steps[i].frames || a.steps[i].keys != b.steps[i].keys)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSetUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzzWriteFile("run.rec", data, size);
    Recording fromFile, fromText;
    std::string fileError, textError;
    const bool fileOk = replayReadFile("run.rec", fromFile, fileError);
    const bool textOk = replayParse(text, fromText, textError);
    if (fileOk != textOk) fuzzFail("the two readers disagree on success");
    if (!fileOk && fileError != "run.rec: " + textError) fuzzFail("the two readers' messages differ");
    if (fileOk && !same(fromFile, fromText)) fuzzFail("the two readers read different runs");
    if (fileError.size() > 400 || textError.size() > 400) fuzzFail("a message is not clipped");
    if (fileOk) {
        Recording again;
        std::string error;
        Recording plain = fromText;
        plain.levelSha256.clear();
        plain.format.clear();
        plain.physics.clear();
        plain.results.clear();
        if (!replayParse(replayToText(fromText), again, error) || !same(again, plain))
            fuzzFail("a recording written out does not read back");
    }

    Pack pack;
    std::string error;
    if (packRead(text, pack, error)) {
        // A level without CR LF (as packs are made) and a run that starts as no level line.
        if (pack.level.find("\r\n") == std::string::npos &&
            (pack.level.empty() || pack.level.back() != '\r') &&
            pack.recording.compare(0, 1, "|") != 0 && pack.recording.compare(0, 1, "\\") != 0) {
            Pack again;
            if (!packRead(packMake(pack.name, pack.level, pack.recording), again, error) ||
                again.name != pack.name || again.level != pack.level ||
                again.recording != pack.recording)
                fuzzFail("a pack made of a pack's parts reads otherwise");
        }
    }
    return 0;
}
