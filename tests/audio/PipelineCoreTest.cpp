#include <gtest/gtest.h>

#include "audio/ACS_Misc.h"
#include "platform/MainThread.h"
#include "support/GeneratorSource.h"

using namespace rova;
using rova::test::TGeneratorSource;

TEST(PipelineCore, NullSinkRunsToTheEnd) {
    TComponent owner;
    auto* source = new TGeneratorSource(&owner);
    auto* sink = new TNULLOut(&owner);
    sink->SetInput(source);
    int done = 0;
    sink->OnDone = [&](TComponent*) { ++done; };
    sink->Run();
    ASSERT_TRUE(PumpUntil([&] { return sink->Status() == ssIdle && done == 1; }, 5000));
    EXPECT_EQ(source->CloseCount.load(), 1);
}
