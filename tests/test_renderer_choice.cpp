/*
 * Checks which presentation path a renderer option and four facts about the machine lead to, and
 * how the option is read from its word. The path test walks a table of cases, while the parser
 * test reuses one variable to see what is stored or left alone.
 */
#include "hosts/common/renderer_choice.h"
#include "tests/fixture.h"

TEST_F(ZavotelTest, PresentationPathFollowsTheOptionAndWhatTheMachineHas) {
    using P = PresentationPath;
    using O = RendererOption;
    struct Case {
        O option;
        RendererFacts facts; // driver named, render node, software forced, remote display
        P path;
    };
    // With the four facts false, automatic gives surface but gpu gives renderer_as_is; a named
    // driver and a render node do not move software off surface.
    const Case cases[] = {
        {O::automatic, {false, false, false, false}, P::surface}, // no graphics processor
        {O::automatic, {false, true, false, false}, P::renderer_checked},
        {O::automatic, {false, true, true, false}, P::surface},  // software GL forced
        {O::automatic, {false, true, false, true}, P::surface},  // remote display
        {O::automatic, {true, false, false, false}, P::renderer_as_is}, // the user's driver
        {O::software, {true, true, false, false}, P::surface},
        {O::gpu, {false, false, false, false}, P::renderer_as_is},
    };
    for (const Case& c : cases) {
        // c refers into cases, so the subtraction gives the row's index from 0; a copy would break
        // it.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(choose_presentation(c.option, c.facts), c.path);
    }
}

TEST_F(ZavotelTest, RendererOptionNamesOnlyItsThreeWords) {
    RendererOption option = RendererOption::gpu;
    EXPECT_TRUE(parse_renderer_option("auto", &option));
    EXPECT_EQ(option, RendererOption::automatic);
    EXPECT_TRUE(parse_renderer_option("software", &option));
    EXPECT_EQ(option, RendererOption::software);
    EXPECT_TRUE(parse_renderer_option("gpu", &option));
    EXPECT_EQ(option, RendererOption::gpu);
    for (const char* bad : {"", "GPU", "soft", "opengl"}) {
        EXPECT_FALSE(parse_renderer_option(bad, &option)) << bad;
    }
    EXPECT_FALSE(parse_renderer_option(nullptr, &option));
    // The last accepted word stored gpu, so finding gpu here shows that the refused words and null
    // did not replace it.
    EXPECT_EQ(option, RendererOption::gpu);
}
