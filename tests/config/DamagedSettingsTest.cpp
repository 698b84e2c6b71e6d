// Each settings file damaged while the unit was off, one at a time: what a
// restart keeps. General and manufacturing settings come back from the other
// copy (and the damaged one is rewritten); the program, which has one copy,
// returns to its default and is written again; nothing else is lost.
#include <cstring>
#include <string>
#include <vector>

#include "Crc.h"
#include "TFileDamage.h"
#include "TGenSettings.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSettingsTest.h"

namespace {

const char* kGenPri = "/media/zpk/log/GenSettingsPri.bin";
const char* kGenSec = "/media/zpk/log/GenSettingsSec.bin";
const char* kPgm = "/media/zpk/log/PgmSettings.bin";
const char* kMfg = "/media/zpk/log/MfgSettingsPri.bin";

// A manufacturing record other than the defaults: model type 1.
std::vector<u8> CustomMfg() {
    TMfgSettings::TMfgSettingsFile d;
    TMfgSettings::BuildDefaults(d);
    std::vector<u8> r(d.bytes, d.bytes + 52);
    r[24] = 1;
    TLeBytes::PutU16(&r[10], Crc(0xFFFF, &r[14], 38));
    TLeBytes::PutU16(&r[12], Crc(0xFFFF, &r[0], 12));
    return r;
}

class DamagedSettings : public TSettingsTest {
protected:
    void TearDown() override {
        TPgmFile::GetPgm()->RestoreDefaults();
        TSettingsTest::TearDown();
    }
};

TEST_F(DamagedSettings, EachFileEachDamage) {
    const char* const files[] = {kGenPri, kGenSec, kPgm, kMfg};
    const std::vector<u8> mfgRecord = CustomMfg();
    for (const char* file : files) {
        for (int d = 0; d < TFileDamage::DAMAGE_COUNT; ++d) {
            const auto damage = static_cast<TFileDamage::DamageT>(d);
            SCOPED_TRACE(std::string(file) + " " + TFileDamage::Name(damage));
            // Every file holds a value other than its default.
            {
                TGenSettings gen;
                gen.FileStartup();
                ASSERT_TRUE(gen.PutModbusAddr(1));
                ASSERT_TRUE(gen.PutModbusAddr(9));
                ASSERT_TRUE(gen.CheckFile());
                TPgmFile pgm;
                TPgmFile::GetPgm()->PutUnitSystem(UNIT_SYS_METRIC);
                TPgmFile::SetUpdateFlag();
                ASSERT_TRUE(pgm.CheckFile());
                TMfgSettings mfg;
                mfg.FileStartup();
                ASSERT_TRUE(mfg.OpenFileForWrite(SLAVE_PORT_USB, 26));
                std::vector<u8> rec = mfgRecord;
                ASSERT_TRUE(mfg.WriteFile(SLAVE_PORT_USB, 0, 26, rec.data()));
            }
            TFileDamage::Apply(m_board.Path(file), damage, 3);

            TPgmFile::GetPgm()->RestoreDefaults();
            TGenSettings gen;
            gen.FileStartup();
            TPgmFile pgm;
            pgm.FileStartup();
            TMfgSettings mfg;
            mfg.FileStartup();
            EXPECT_EQ(9, gen.GetModbusAddr());
            EXPECT_EQ(file == kPgm ? UNIT_SYS_US : UNIT_SYS_METRIC, TPgmFile::GetPgm()->GetUnitSystem());
            EXPECT_EQ(1, mfg.GetModelType());
            // The next upkeep writes every file whole and valid again.
            EXPECT_TRUE(gen.CheckFile());
            EXPECT_TRUE(pgm.CheckFile());
            EXPECT_EQ(Read(kGenPri), Read(kGenSec));
            EXPECT_EQ(9, Read(kGenPri)[68]);
            EXPECT_EQ(3072u, Read(kPgm).size());
            // A longer manufacturing file is valid by its CRCs and stays as it is.
            EXPECT_EQ(std::string(mfgRecord.begin(), mfgRecord.end()), Read(kMfg).substr(0, 52));
            EXPECT_EQ(0u, TAssertRecorder::Count());
            TAssertRecorder::Clear();
        }
    }
}

}  // namespace
