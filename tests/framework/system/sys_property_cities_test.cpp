// The province and city look-ups of TSysProperty: from the loaded fixture tables under charsets
// 936 and 950, and the two passes of GetShortCtyCod on small tables of their own.
#include <gtest/gtest.h>

#include <string>

#include "framework/config/t_ini.h"
#include "qvplatform/literal_text.h"
#include "system/sys_prop_environment.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"

namespace {

using platform::Cp936;
using platform::Cp950;
using sys_prop_test::SysPropTest;

class SysPropertyCitiesTest : public SysPropTest {
 protected:
  void Load(const std::string& language) {
    big5_ = language == "Traditional Chinese";
    env.Prepare(language);
    ASSERT_TRUE(properties.LoadWithKey());
  }
  std::string Text(const char8_t* gb, const char8_t* big5) const {
    return big5_ ? Cp950(big5) : Cp936(gb);
  }

  // The look-ups both languages answer alike, each in its own charset.
  void CheckCities() {
    // Municipalities: the city is the province, whatever city was given.
    EXPECT_EQ(properties.GetCtyCod(Text(u8"北京市", u8"北京市"), "anything", false), "1100");
    EXPECT_EQ(properties.GetCtyCod(Text(u8"上海市", u8"上海市"), "", true), "310000");
    EXPECT_EQ(
        properties.GetCtyCod(Text(u8"广东省", u8"廣東省"), Text(u8"深圳市", u8"深圳市"), false),
        "4403");
    EXPECT_EQ(
        properties.GetCtyCod(Text(u8"广东省", u8"廣東省"), Text(u8"佛山市", u8"佛山市"), true),
        "440600");
    EXPECT_EQ(
        properties.GetCtyCod(Text(u8"火星省", u8"火星省"), Text(u8"深圳市", u8"深圳市"), false),
        "");

    // Short names of municipalities look for the name with the marker.
    EXPECT_EQ(properties.GetShortCtyCod(Text(u8"上海", u8"上海"), "anything"), "3100");
    EXPECT_EQ(properties.GetShortCtyCod(Text(u8"重庆", u8"重慶"), ""), "5000");
    EXPECT_EQ(properties.GetShortCtyCod(Text(u8"天津市", u8"天津市"), "x"), "1200");
    // A prefix of exactly one city name; a city text that begins with one city name.
    EXPECT_EQ(properties.GetShortCtyCod(Text(u8"广东省", u8"廣東省"), Text(u8"广州", u8"廣州")),
              "4401");
    EXPECT_EQ(properties.GetShortCtyCod(Text(u8"江苏省", u8"江蘇省"),
                                        Text(u8"苏州市工业园区", u8"蘇州市工業園區")),
              "3205");
    // A prefix of two names and no name that is a prefix of it.
    EXPECT_EQ(properties.GetShortCtyCod(Text(u8"江苏省", u8"江蘇省"), Text(u8"南", u8"南")), "");
    EXPECT_EQ(properties.GetShortCtyCod(Text(u8"广东省", u8"廣東省"), ""), "");
    // The short province code wins over the province code.
    EXPECT_EQ(properties.GetShortCtyCod(Text(u8"海南省", u8"海南省"), Text(u8"海口", u8"海口")),
              "H601");
    EXPECT_EQ(
        properties.GetCtyCod(Text(u8"海南省", u8"海南省"), Text(u8"海口市", u8"海口市"), false),
        "4601");

    EXPECT_EQ(properties.GetCityName("4407"), Text(u8"江门市", u8"江門市"));
    EXPECT_EQ(properties.GetCityName("44"), "");
    EXPECT_EQ(properties.GetCityName("9999"), "");
    EXPECT_EQ(properties.GetNewCityName("320500"), Text(u8"苏州市", u8"蘇州市"));
    EXPECT_EQ(properties.GetC_CtyCod("32", "3202", false), Text(u8"无锡市", u8"無錫市"));
    EXPECT_EQ(properties.GetC_CtyCod("32", "320100", true), Text(u8"南京市", u8"南京市"));
    // In the sections' byte order: "46" sorts before "H6".
    EXPECT_EQ(properties.GetCityKey(Text(u8"海口市", u8"海口市")), "4601");
    EXPECT_EQ(properties.GetNewCityKey(Text(u8"广州市", u8"廣州市")), "440100");
    EXPECT_EQ(properties.GetCityKey(Text(u8"火星市", u8"火星市")), "");

    EXPECT_EQ(properties.GetCities(Text(u8"北京市", u8"北京市"), false),
              (TSysProperty::Record{{"1101", Text(u8"东城区", u8"東城區")},
                                    {"1102", Text(u8"西城区", u8"西城區")}}));
    EXPECT_EQ(properties.GetCities(Text(u8"江苏省", u8"江蘇省"), true).size(), 2u);
    EXPECT_EQ(properties.GetProvince(true).size(), 4u);
    EXPECT_EQ(properties.GetProvince(false).at("46"), Text(u8"海南省", u8"海南省"));
  }

  TSysProperty properties{"QvSdk"};
  bool big5_ = false;
};

TEST_F(SysPropertyCitiesTest, UnderCharset936) {
  Load("Simplified Chinese");
  CheckCities();
}

TEST_F(SysPropertyCitiesTest, UnderCharset950TheMunicipalitiesAndTheMarkerAreBig5) {
  Load("Traditional Chinese");
  CheckCities();
  // GB names no longer match the converted tables.
  EXPECT_EQ(properties.GetShortCtyCod(Cp936(u8"上海"), "anything"), "");
}

TEST_F(SysPropertyCitiesTest, TheSecondPassDecidesBetweenSeveralPrefixes) {
  TIni sysParam;
  sysParam.LoadFromStream("[PBPVCCOD]\r\n44=" + Cp936(u8"广东省") + "\r\n");
  properties.SetSysParam(sysParam);
  TIni city;
  city.LoadFromStream("[44]\r\n4406=" + Cp936(u8"佛山") + "\r\n4461=" + Cp936(u8"佛山市南海区") +
                      "\r\n4462=" + Cp936(u8"佛山市顺德区") + "\r\n4470=\r\n");
  properties.SetCity(city);
  const std::string province = Cp936(u8"广东省");

  // Two names begin with the text; one name is the beginning of the text.
  EXPECT_EQ(properties.GetShortCtyCod(province, Cp936(u8"佛山市")), "4406");
  // Several names in the first pass and none in the second.
  EXPECT_EQ(properties.GetShortCtyCod(province, Cp936(u8"佛")), "");
  // An exact name stops the pass.
  EXPECT_EQ(properties.GetShortCtyCod(province, Cp936(u8"佛山市顺德区")), "4462");
  // Two names are the beginning of the text in the second pass.
  TIni twice;
  twice.LoadFromStream("[44]\r\n4406=" + Cp936(u8"佛山") + "\r\n4407=" + Cp936(u8"佛山市") +
                       "\r\n");
  properties.SetCity(twice);
  EXPECT_EQ(properties.GetShortCtyCod(province, Cp936(u8"佛山市区")), "");

  // The section of a municipality lists its own entry; GetCities leaves out only the entry named
  // like the province.
  city.LoadFromStream("[44]\r\n4400=" + province + "\r\n4401=" + Cp936(u8"广州市") + "\r\n");
  properties.SetCity(city);
  EXPECT_EQ(properties.GetCities(province, false),
            (TSysProperty::Record{{"4401", Cp936(u8"广州市")}}));
}

}  // namespace
