#pragma once
// The input lines of a recording device as its driver offers them: what BASS_RecordGetInputName,
// BASS_RecordGetInput and BASS_RecordSetInput work on.
namespace rova::basslib {

class RecordLines {
public:
    virtual ~RecordLines() = default;

    virtual int Count() const = 0;
    // Valid until the lines are destroyed; null past the last line.
    virtual const char* Name(int line) const = 0;
    virtual bool SwitchedOn(int line) const = 0;
    // 0..100; 0 for a line without a volume.
    virtual int Level(int line) const = 0;
    virtual void Switch(int line, bool on) = 0;
    virtual void SetLevel(int line, int percent) = 0;
};

// A device without lines (a file, a plugin without a card).
class NoRecordLines : public RecordLines {
public:
    int Count() const override { return 0; }
    const char* Name(int) const override { return nullptr; }
    bool SwitchedOn(int) const override { return false; }
    int Level(int) const override { return 0; }
    void Switch(int, bool) override {}
    void SetLevel(int, int) override {}
};

}  // namespace rova::basslib
