#include "bass/ElfSection.h"

#include <elf.h>

#include <cstring>
#include <fstream>

namespace rova::bass {

namespace {

bool ReadAt(std::ifstream& file, uint64_t offset, void* target, size_t size) {
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(static_cast<char*>(target), static_cast<std::streamsize>(size));
    return file.good();
}

bool SectionHeader(std::ifstream& file, const Elf64_Ehdr& header, unsigned index, Elf64_Shdr& section) {
    return ReadAt(file, header.e_shoff + uint64_t{index} * header.e_shentsize, &section, sizeof section);
}

}  // namespace

std::optional<std::string> ReadElfSection(const std::string& path, const std::string& name) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    file.seekg(0, std::ios::end);
    const auto fileSize = static_cast<uint64_t>(file.tellg());

    Elf64_Ehdr header{};
    if (!ReadAt(file, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shstrndx >= header.e_shnum)
        return std::nullopt;

    Elf64_Shdr names{};
    if (!SectionHeader(file, header, header.e_shstrndx, names) || names.sh_offset > fileSize ||
        names.sh_size > fileSize - names.sh_offset)
        return std::nullopt;
    std::string nameTable(names.sh_size, '\0');
    if (!ReadAt(file, names.sh_offset, nameTable.data(), nameTable.size())) return std::nullopt;

    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section{};
        if (!SectionHeader(file, header, i, section)) return std::nullopt;
        if (section.sh_name >= nameTable.size() || nameTable.c_str() + section.sh_name != name) continue;
        if (section.sh_type == SHT_NOBITS || section.sh_offset > fileSize ||
            section.sh_size > fileSize - section.sh_offset)
            return std::nullopt;
        std::string bytes(section.sh_size, '\0');
        if (!ReadAt(file, section.sh_offset, bytes.data(), bytes.size())) return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

}  // namespace rova::bass
