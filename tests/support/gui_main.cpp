// Entry point of the test programs that need widgets: one Application (so the
// error box catch is the real one) and the scripted dialog seam.
#include <gtest/gtest.h>

#include "platform/application.h"
#include "tests/support/scripted_dialogs.h"

namespace mnemora::testing {
namespace {

ScriptedDialogs* g_scripted = nullptr;

// Every test starts with an empty script and checks that it used up its own.
class ScriptListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { g_scripted->Reset(); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    EXPECT_TRUE(g_scripted->message_answers.empty()) << "message answers left unused";
    EXPECT_TRUE(g_scripted->file_answers.empty()) << "file answers left unused";
    EXPECT_TRUE(g_scripted->modal_answers.empty()) << "modal answers left unused";
  }
};

}  // namespace

ScriptedDialogs& Scripted() { return *g_scripted; }

}  // namespace mnemora::testing

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  mnemora::Application app(argc, argv);
  auto scripted = std::make_unique<mnemora::testing::ScriptedDialogs>();
  mnemora::testing::g_scripted = scripted.get();
  mnemora::SetDialogs(std::move(scripted));
  ::testing::UnitTest::GetInstance()->listeners().Append(new mnemora::testing::ScriptListener);
  return RUN_ALL_TESTS();
}
