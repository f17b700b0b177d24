/*
 * Checks the links opened for support, terms and privacy, and the shared data store. Two classes
 * named Share are covered: the global one writes a mail or opens a fixed page, the one in QVCommon
 * builds help-centre links with query parameters. Both hand their address to an opener that the
 * fixture replaces, so nothing leaves the test. Identifier, version and platform come from the
 * fake host and decide the texts.
 */
#include "PlatformFixture.h"
#include "framework/platform/Share.h"
#include "framework/platform/SharedData.h"
#include "runtime/testing/RecordingJavaHost.h"

class ShareTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ShareSettings::Set({"help@maker.test", "firm.test", "help.maker.test"});
    context = MakeContext("Nibble ton");
    // The recover point is copied while the link is being opened. That shows it was set before the
    // opener ran, which a look after the call could not prove.
    Pallomir::NativeInterface::SetApplicationUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      pointAtOpen = context->recoverPoint.value_or("");
    });
  }
  std::vector<std::string> opened;
  std::string pointAtOpen;
  PlatformContext* context = nullptr;
};

TEST_F(ShareTest, SupportMailSubjectNamesTheApplication) {
  rt::Application::SetPlatform(rt::RuntimePlatform::Android);
  host->identifier = "com.maker.puzzle";
  host->version = "1.4.2";
  Share::SendFeedback();
  // The application's name is the last part of its identifier, so com.maker.puzzle gives puzzle.
  // An identifier without dots is used whole.
  EXPECT_EQ(opened, std::vector<std::string>{"mailto:help@maker.test?subject=[puzzle/1.4.2/Android]"});
  EXPECT_EQ(pointAtOpen, "support");

  host->identifier = "nibbleton";
  EXPECT_EQ(Share::FeedbackSubject(), "[nibbleton/1.4.2/Android]");
}

TEST_F(ShareTest, PublisherIdFromThePackageName) {
  struct Row {
    const char* package;
    const char* pubId;
  } rows[] = {{"com.maker.puzzle", "maker"}, {"kr.co.maker.puzzle", "maker"}, {"org.maker.puzzle", ""},
              {"com", ""}, {"kr.co", ""}};
  // The publisher is the second part after com and the third after kr.co. Another prefix, or an
  // identifier that ends too early, gives an empty id.
  for (const auto& r : rows) {
    host->identifier = r.package;
    EXPECT_EQ(QVCommon::Share::GetPubId(), r.pubId) << r.package;
  }
}

TEST_F(ShareTest, HelpAndTermsLinks) {
  rt::Application::SetPlatform(rt::RuntimePlatform::Android);
  rt::Prefs::SetString("DeviceUniqueId", "dev-1");
  QVCommon::Share::SendFeedback();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://help.maker.test/faq/?adid=dev-1&appid=Nibbleton&app_version=1.0.0&os=Android&pubid=maker");
  EXPECT_EQ(pointAtOpen, "support");
  QVCommon::Share::ShowPrivacyPolicyNotice();
  EXPECT_EQ(opened[1], "https://help.maker.test/faq/terms_private?os=Android");
  EXPECT_EQ(pointAtOpen, "privacypolicynotice");
  Share::ShowPrivacyPolicyNotice();
  EXPECT_EQ(opened[2], "http://firm.test/terms.html");
}

TEST_F(ShareTest, SharedDataStoresNothing) {
  SharedData::SetInt("k", 5);
  SharedData::SetString("s", "v");
  SharedData::Save();
  // The setters above have no effect here, so each getter answers with the default for its type.
  EXPECT_EQ(SharedData::GetInt("k"), 0);
  EXPECT_EQ(SharedData::GetString("s"), "");
  EXPECT_EQ(SharedData::GetFloat("k"), 0.f);
  EXPECT_FALSE(SharedData::HasKey("k"));

  auto java = rt::android::RecordingJavaHost::Create();
  rt::android::ScopedJavaHost scoped(java);
  java->Returns("com.pallomir.common.SharedData", "getInstance", java->NewObjectValue("com.pallomir.common.SharedData"));
  auto first = QVCommon::SharedDataAndroid::Instance();
  auto second = QVCommon::SharedDataAndroid::Instance();
  // The Java object is fetched and initialised once; the second call returns the same handle
  // without going back to Java.
  EXPECT_EQ(first.handle(), second.handle());
  EXPECT_EQ(java->CallsTo("getInstance").size(), 1u);
  EXPECT_EQ(java->CallsTo("Inititialize").size(), 1u);
}
