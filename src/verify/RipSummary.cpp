#include "verify/RipSummary.h"

namespace rova::verify {

std::string GermanNumberList(const std::vector<int>& numbers) {
    std::string text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += i + 1 == numbers.size() ? " und " : ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

std::string AccurateRipSummary(const std::vector<NumberedVerdict>& verdicts) {
    using Kind = TrackVerdict::Kind;
    std::vector<int> differing;
    size_t accurate = 0;
    for (const auto& [number, verdict] : verdicts) {
        if (verdict.kind == Kind::Unreachable) return "Der AccurateRip-Server war nicht erreichbar.";
        if (verdict.kind == Kind::NotInDatabase) return "Die CD ist nicht in der AccurateRip-Datenbank.";
        if (verdict.kind == Kind::Accurate) ++accurate;
        else differing.push_back(number);
    }
    if (differing.empty()) {
        if (accurate == 1) return "Der Titel ist genau (AccurateRip).";
        return "Alle " + std::to_string(accurate) + " Titel sind genau (AccurateRip).";
    }
    return std::string(differing.size() == 1 ? "Titel " : "Die Titel ") + GermanNumberList(differing) +
           (differing.size() == 1 ? " weicht" : " weichen") + " von AccurateRip ab; " + std::to_string(accurate) +
           " von " + std::to_string(verdicts.size()) + " Titeln sind genau.";
}

}  // namespace rova::verify
