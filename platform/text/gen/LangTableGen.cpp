// Build tool: turns the text source (texts.tsv) into the six constant
// language tables and the LangImage list, as a C++ source file, and the
// named text ids (kText<name>), as a header.
//
//   zpk_langgen <texts.tsv> <output.cpp> <TextIds.h>
//
// Each table: a 20-byte header, the language's NUL-padded name, one 2-byte
// offset per text and the NUL-terminated UTF-8 texts. All empty texts share
// the empty string at the start of the text area.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned kTextCount = 1292;
constexpr unsigned kLanguages = 6;
constexpr uint32_t kMagic = 0x628EFE45;
constexpr unsigned kHeaderWords = 5;
constexpr uint8_t kFlags = 4;  // 2-byte offsets, UTF-8
constexpr uint8_t kVersion = 1;
constexpr unsigned kNameId = 2;

const char* const kSymbols[kLanguages] = {"kEnglish", "kFrench", "kSpanish", "kItalian", "kGerman", "kPortuguese"};

typedef std::vector<std::vector<std::string>> TextColumns;  // [language][id]
typedef std::map<unsigned, std::string> TextNames;            // id -> name
// Text 1 is never listed: its name is fixed.
constexpr unsigned kEmptyId = 1;
const char* const kEmptyName = "Empty";

// kText<name> is a C identifier.
bool IsIdentifier(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

bool Fail(const std::string& where, const std::string& why) {
    std::cerr << "zpk_langgen: " << where << ": " << why << "\n";
    return false;
}

// "\n" becomes a line feed and "\\" a backslash; any other escape is an error.
bool Unescape(const std::string& in, std::string& out, const std::string& where) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (i + 1 >= in.size()) return Fail(where, "lone backslash");
        const char c = in[++i];
        if (c == 'n') {
            out += '\n';
        } else if (c == '\\') {
            out += '\\';
        } else {
            return Fail(where, std::string("unknown escape \\") + c);
        }
    }
    return true;
}

bool ReadSource(const char* path, TextColumns& texts, TextNames& names) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, "cannot open");
    texts.assign(kLanguages, std::vector<std::string>(kTextCount));
    std::string line;
    unsigned lineNo = 0;
    long lastId = -1;
    std::map<std::string, unsigned> ids{{kEmptyName, kEmptyId}};
    names[kEmptyId] = kEmptyName;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string where = std::string(path) + ":" + std::to_string(lineNo);
        if (!line.empty() && line.back() == '\r') return Fail(where, "carriage return");
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t')) fields.push_back(field);
        if (!line.empty() && line.back() == '\t') fields.push_back("");
        if (fields.size() != kLanguages + 2) return Fail(where, "expected 8 tab-separated fields");
        if (fields[0].empty() || fields[0].find_first_not_of("0123456789") != std::string::npos)
            return Fail(where, "bad id");
        const long id = std::stol(fields[0]);
        if (id < 0 || id >= static_cast<long>(kTextCount)) return Fail(where, "id out of range");
        if (id <= lastId) return Fail(where, "ids must be listed once, in increasing order");
        if (id < static_cast<long>(kNameId)) return Fail(where, "texts 0 and 1 stay empty");
        lastId = id;
        const std::string& name = fields[1];
        if (!IsIdentifier(name)) return Fail(where, "the name '" + name + "' has other than letters, digits and _");
        const auto taken = ids.emplace(name, static_cast<unsigned>(id));
        if (!taken.second) {
            return Fail(where, "the name '" + name + "' is already text " + std::to_string(taken.first->second) + "'s");
        }
        names[static_cast<unsigned>(id)] = name;
        for (unsigned lang = 0; lang < kLanguages; ++lang) {
            if (fields[lang + 2].empty()) return Fail(where, "a listed text needs all six languages");
            if (!Unescape(fields[lang + 2], texts[lang][id], where)) return false;
        }
    }
    for (unsigned lang = 0; lang < kLanguages; ++lang) {
        if (texts[lang][kNameId].empty()) return Fail(path, "text 2 (the language's name) missing");
    }
    return true;
}

void Put8(std::vector<uint8_t>& b, unsigned v) { b.push_back(static_cast<uint8_t>(v)); }
void Put16(std::vector<uint8_t>& b, unsigned v) {
    Put8(b, v & 0xFF);
    Put8(b, (v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (unsigned i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

bool BuildTable(unsigned lang, const std::vector<std::string>& texts, std::vector<uint8_t>& t) {
    const std::string& name = texts[kNameId];
    const unsigned nameWords = static_cast<unsigned>((name.size() + 1 + 3) / 4);
    if (nameWords > 255) return Fail(kSymbols[lang], "language name too long");

    std::vector<uint8_t> area(1, 0);  // offset 0: the shared empty text
    std::vector<unsigned> offsets(kTextCount, 0);
    for (unsigned id = 0; id < kTextCount; ++id) {
        if (texts[id].empty()) continue;
        if (texts[id].find('\0') != std::string::npos) return Fail(kSymbols[lang], "NUL inside a text");
        offsets[id] = static_cast<unsigned>(area.size());
        area.insert(area.end(), texts[id].begin(), texts[id].end());
        area.push_back(0);
    }
    if (area.size() > 0xFFFF) return Fail(kSymbols[lang], "text area too large for 2-byte offsets");

    t.clear();
    Put32(t, kMagic);
    Put16(t, 0);  // not read by the program
    Put8(t, kHeaderWords);
    Put8(t, nameWords);
    Put32(t, 0);  // total length, set below
    Put32(t, kTextCount);
    Put8(t, kFlags);
    Put8(t, kVersion);
    Put8(t, lang);
    Put8(t, lang == 0 ? 0 : 1);  // character set
    t.insert(t.end(), name.begin(), name.end());
    t.resize(kHeaderWords * 4 + nameWords * 4, 0);
    for (unsigned off : offsets) Put16(t, off);
    t.insert(t.end(), area.begin(), area.end());
    Set32(t, 8, static_cast<uint32_t>(t.size()));
    return true;
}

bool WriteOutput(const char* path, const std::vector<std::vector<uint8_t>>& tables) {
    std::ostringstream o;
    o << "// Generated by zpk_langgen from platform/text/texts.tsv; do not edit.\n"
      << "#include \"LangImage.h\"\n\nnamespace {\n";
    char hex[8];
    for (unsigned lang = 0; lang < kLanguages; ++lang) {
        o << "const unsigned char " << kSymbols[lang] << "[" << tables[lang].size() << "] = {";
        for (size_t i = 0; i < tables[lang].size(); ++i) {
            if (i % 16 == 0) o << "\n   ";
            std::snprintf(hex, sizeof hex, " 0x%02X,", tables[lang][i]);
            o << hex;
        }
        o << "\n};\n";
    }
    o << "}  // namespace\n\nconst unsigned char* const LangImage[] = {";
    for (unsigned lang = 0; lang < kLanguages; ++lang) o << kSymbols[lang] << ", ";
    o << "nullptr};\n";

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(path, "cannot create");
    out << o.str();
    out.close();
    return out.good() ? true : Fail(path, "write failed");
}

bool WriteNames(const char* path, const TextNames& names) {
    std::ostringstream o;
    o << "// Generated by zpk_langgen from platform/text/texts.tsv; do not edit.\n"
      << "#pragma once\n#include \"Types.h\"\n\n// The ids of the language tables' texts, by name.\n";
    for (const auto& n : names) o << "constexpr u32 kText" << n.second << " = " << n.first << ";\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(path, "cannot create");
    out << o.str();
    out.close();
    return out.good() ? true : Fail(path, "write failed");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: zpk_langgen <texts.tsv> <output.cpp> <TextIds.h>\n";
        return 2;
    }
    TextColumns texts;
    TextNames names;
    if (!ReadSource(argv[1], texts, names)) return 1;
    std::vector<std::vector<uint8_t>> tables(kLanguages);
    for (unsigned lang = 0; lang < kLanguages; ++lang) {
        if (!BuildTable(lang, texts[lang], tables[lang])) return 1;
    }
    return WriteOutput(argv[2], tables) && WriteNames(argv[3], names) ? 0 : 1;
}
