// What a host hands the open editor that it cannot use: values that are not numbers, display scales
// out of range.
#include "PanelTestSupport.h"
#include "ParamTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace talmo::test;

namespace
{
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class HostValues : public PanelFixture
{
};

/** True once the message queue is empty: a value change that re-posts itself never lets it empty. */
bool queueDrains()
{
    return pumpUntil([] { return !juce::dispatchNextMessageOnSystemQueue(true); });
}
} // namespace

TEST_F(HostValues, NonFiniteValuesLeaveEveryParameterAndControlAsItWasAndTheMessageLoopSettles)
{
    ASSERT_TRUE(queueDrains());
    for (const auto& row : talmo::allParams())
    {
        auto* param = processor->apvts.getParameter(row.id);
        const float before = param->getValue();
        for (const float bad : { kNan, kInf, -kInf })
        {
            // A host setting the value straight, and every listener then told what the parameter holds.
            param->setValue(bad);
            param->sendValueChangedMessageToListeners(param->getValue());
            EXPECT_EQ(param->getValue(), before) << row.id << " = " << bad;
        }
    }
    EXPECT_TRUE(queueDrains()) << "a control keeps re-posting its value";

    for (const auto& row : talmo::allParams())
    {
        if (auto* slider = dynamic_cast<juce::Slider*>(panel().controlFor(row.id)))
        {
            EXPECT_FLOAT_EQ(static_cast<float>(slider->getValue()), plainValue(row.id)) << row.id;
        }
    }

    // Nothing changed, so the timer renders nothing.
    juce::Thread::sleep(60);
    panel().timerCallback();
    const int previews = panel().previewCount();
    juce::Thread::sleep(60);
    panel().timerCallback();
    EXPECT_EQ(panel().previewCount(), previews);
}

TEST_F(HostValues, TheHostsDisplayScaleIsLimitedToTheEditorsScalesAndANonFiniteOneIsIgnored)
{
    struct Case
    {
        float hostScale;
        float applied;
    };
    const Case cases[] = {
        { 1.5f, 1.5f }, { 16.0f, 2.0f }, { 100.0f, 2.0f }, { kInf, 1.0f },
        { -kInf, 1.0f }, { kNan, 1.0f }, { 0.0f, 0.5f },   { -1.0f, 0.5f },
    };
    for (const auto& c : cases)
    {
        editor->setScaleFactor(1.0f);
        editor->setScaleFactor(c.hostScale);
        EXPECT_EQ(editor->getTransform(), juce::AffineTransform::scale(c.applied)) << c.hostScale;
        const auto onScreen = editor->getLocalBounds().transformedBy(editor->getTransform());
        EXPECT_LE(onScreen.getWidth(), juce::roundToInt(editor->getWidth() * 2.0f)) << c.hostScale;
        EXPECT_GE(onScreen.getWidth(), editor->getWidth() / 2) << c.hostScale;
    }
}
