// The dump analysis: the few values a start from a dump needs, read from the
// unpacked dump folder "nelktemp" of the program folder, which it then removes.
// The layout of the files comes from the virtual operations; each family with
// a dump reader overrides a few of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plugin {

class CConstCtrl;

inline constexpr int DUMP_DKC_COUNT = 6;
inline constexpr int DUMP_UNIT_COUNT = 192;

// One dump file, read whole. Every read goes through here: a read past the end
// gives 0 and is remembered, so a file too short for its layout is refused.
class MappedFile {
public:
    // A regular file of 1 byte up to the cap; false for anything else.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return open_; }
    std::size_t size() const { return bytes_.size(); }

    std::uint8_t byte(std::size_t offset) const;
    std::uint16_t word(std::size_t offset) const;  // little-endian
    std::uint32_t dword(std::size_t offset) const; // little-endian
    // True once a read reached past the end.
    bool readPastEnd() const { return pastEnd_; }

private:
    std::string bytes_;
    bool open_ = false;
    mutable bool pastEnd_ = false;
};

class CDumpAnalyze {
public:
    virtual ~CDumpAnalyze() = default;

    // Layout operations, in their order.
    virtual int GetSectionSize(int section) const;
    virtual std::uint8_t MapWordIndex(int position) const;
    virtual std::uint16_t TypeFromField(unsigned field) const;
    virtual int GetChbRecordSize() const;
    virtual int GetPairMode(const MappedFile& dkcprp) const;
    virtual std::uint8_t GetChbType(const MappedFile& lmcpt, int dkc, int ctl, int slot) const;
    // The digit that leads a controller's box code.
    virtual unsigned long GetModelDigit() const;

    // Reads the dump folder for `model`: 0 read, -1 failed (16176 shown once).
    // The folder is gone afterwards either way.
    int Analyze(CConstCtrl& model);
    // Reads "nelktemp/" + name of the program folder; 16176 on failure when asked.
    bool MapDumpFile(const std::string& name, MappedFile& file, bool showMessage);
    // Removes the folder and everything in it, never following a link.
    static void DeleteTempFolder(const std::string& folder);
    // The dump folder of the program folder.
    static std::string dumpFolder();

    CConstCtrl* m_pConstCtrl = nullptr;
    std::uint8_t m_DkcPresent[DUMP_DKC_COUNT] = {};
    std::uint16_t m_UnitTypes[DUMP_UNIT_COUNT] = {}; // by unit number; 0 none, 0xFFFF unknown
    int m_nPairMode = 0;                             // 0 refused, 1 single, 2 pair
    std::uint32_t m_nSerial = 0;
    std::uint8_t m_ChbTypes[DUMP_DKC_COUNT][2][4] = {}; // [dkc][ctl][slot]: 0 empty .. 5 unknown
    int m_nSvpMode = 0;                                 // 0 no hub boxes, 1 single, 2 duplex

private:
    int readFolder();
};

} // namespace plugin
