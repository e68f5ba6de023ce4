// CD-Text on the real window: a disc image whose cue sheet carries TITLE and PERFORMER lines names
// the grid's rows and fills album and artist as soon as the CD page reads it. CD-Text is
// ISO-8859-1, as the cue sheet's text is.
#include "CdPageFixture.h"

namespace rova::test {
namespace {

class CdTextTest : public CdPageTest {};

TEST_F(CdTextTest, TheDiscsTextNamesTheRowsAndFillsAlbumAndArtist) {
    Open({DiscTrack::Seconds(2), DiscTrack::Seconds(2), DiscTrack::Seconds(2)},
         {"Gr\xFCn & Blau", "Die \xC4rzte", {"Erstes Lied f\xFCr dich", "Wer/Was?"}});
    EXPECT_EQ(form->txtCdAlbum->text(), QString::fromUtf8("Gr\xC3\xBCn & Blau"));
    EXPECT_EQ(form->txtCdArtist->text(), QString::fromUtf8("Die \xC3\x84rzte"));
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Text(0), QString::fromUtf8("Erstes Lied f\xC3\xBCr dich"));
    // Cleaned as FreeDB titles are; a track without a title keeps the placeholder.
    EXPECT_EQ(Text(1), "Wer-Was");
    EXPECT_EQ(Text(2), "Titel");
    EXPECT_TRUE(messages.Shown().empty()) << messages.Texts().join('|').toStdString();

    // A disc without CD-Text that takes its place leaves the fields empty again.
    Open({DiscTrack::Seconds(2), DiscTrack::Seconds(2)});
    EXPECT_TRUE(form->txtCdAlbum->text().isEmpty());
    EXPECT_EQ(Text(0), "Titel");
}

}  // namespace
}  // namespace rova::test
