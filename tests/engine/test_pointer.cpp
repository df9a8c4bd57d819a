#include <vector>

#include "engine/devices/pointer.h"
#include "hosts/headless/headless.h"
#include "tests/engine/engine_fixture.h"

namespace {

void receive(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes)
        mouse_receive_byte(b);
}

void expect_position(PointerPosition p, int x, int y) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
}

} // namespace

TEST_F(EngineTest, MousePacketMovesThePointerAtTheNextRead) {
    install_mouse();
    EXPECT_TRUE(headless_mouse_running());
    headless_mouse_bytes({0x87, 0x05, 0x03, 0xFE, 0x01});

    expect_position(read_pointer(), 103, 96);

    EXPECT_EQ(pointer.button_state, BUTTON_NONE);
    EXPECT_EQ(pointer.packet_index, 0);
    EXPECT_EQ(pointer.packets_ready, 0);
    remove_mouse();
    EXPECT_FALSE(headless_mouse_running());
}

// Putting the mouse somewhere keeps the motion it sent since the last reading, a packet not yet
// whole included; motion already read is not counted twice.
TEST_F(EngineTest, PlacingTheMouseKeepsTheMotionNotYetRead) {
    install_mouse();
    receive({0x87, 0x0A, 0x00, 0x00, 0x00});
    expect_position(read_pointer(), 110, 100);
    receive({0x87, 0x05, 0x02, 0x01, 0x00, 0x87, 0x03});
    place_pointer(50, 60);
    receive({0x00, 0x00, 0x00});
    expect_position(read_pointer(), 59, 58);
    place_pointer(20, 20);
    receive({0x87, 0x00, 0x00, 0x00, 0x00});
    expect_position(read_pointer(), 20, 20);
}

TEST_F(EngineTest, ButtonStateChangesWithTheFirstByteAndPositionWaitsForTheWholePacket) {
    install_mouse();
    receive({0x87, 0x05, 0x03, 0xFE, 0x01});
    expect_position(read_pointer(), 103, 96);

    receive({BUTTON_LEFT});
    EXPECT_EQ(pointer.button_state, BUTTON_LEFT);
    receive({0x10, 0x10});
    // Movement bytes of an unfinished packet are accumulated but not handed out yet.
    expect_position(read_pointer(), 103, 96);
    EXPECT_EQ(pointer.mouse_x, 119);

    receive({0x00, 0x00});
    expect_position(read_pointer(), 119, 80);
    expect_position(read_pointer(), 119, 80); // no new packet: the same position
}

TEST_F(EngineTest, MouseIsHeldAtEveryEdgeAndMovesBackAtOnce) {
    struct Case {
        int dx, dy; // screen motion that overshoots an edge
        int edge_x, edge_y;
        int back_dx, back_dy;
    };
    const Case cases[] = {
        {-150, 0, 1, 100, 5, 0},
        {300, 0, 315, 100, -5, 0},
        {0, -150, 100, 1, 0, 5},
        {0, 150, 100, 191, 0, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        pointer_init();
        install_mouse();
        headless_mouse_packet(BUTTON_NONE, c.dx, c.dy);
        expect_position(read_pointer(), c.edge_x, c.edge_y);
        EXPECT_EQ(pointer.mouse_x, c.edge_x);
        EXPECT_EQ(pointer.mouse_y, c.edge_y);

        headless_mouse_packet(BUTTON_NONE, c.back_dx, c.back_dy);
        expect_position(read_pointer(), c.edge_x + c.back_dx, c.edge_y + c.back_dy);
    }
}

TEST_F(EngineTest, DoubledXLimitLetsTheMouseGoFurther) {
    for (int limit : {315, 630}) {
        SCOPED_TRACE(limit);
        pointer_init();
        install_mouse();
        pointer.x_limit = static_cast<int16_t>(limit);
        headless_mouse_packet(BUTTON_NONE, 500, 0);
        EXPECT_EQ(read_pointer().x, limit == 315 ? 315 : 600);
        headless_mouse_packet(BUTTON_NONE, 100, 0);
        EXPECT_EQ(read_pointer().x, limit);
    }
}

TEST_F(EngineTest, LostByteIsResynchronisedByShiftingThePacketIndex) {
    install_mouse();
    // The sync byte of a packet was lost: a movement byte lands in slot 0.
    receive({0x05});
    EXPECT_EQ(pointer.packet_index, 1);
    for (int expected_index : {2, 3, 4, 0}) {
        expect_position(read_pointer(), 1, 1);
        EXPECT_EQ(pointer.packet_index, expected_index);
    }
    // Still out of step until a sync byte arrives in slot 0.
    expect_position(read_pointer(), 1, 1);
    EXPECT_EQ(pointer.packet_index, 1);
    for (int i = 0; i < 4; i++)
        read_pointer();
    ASSERT_EQ(pointer.packet_index, 0);

    receive({0x87, 0x02, 0x00, 0x00, 0x00});
    expect_position(read_pointer(), 102, 100);
}

TEST_F(EngineTest, ResyncFindsTheFramingInAStreamOfPackets) {
    install_mouse();
    // A stray byte puts the stream out of step; whole packets follow, one per read.
    headless_mouse_bytes({0x00});
    int reads_out_of_step = 0;
    PointerPosition p = read_pointer();
    while (p.x == 1 && p.y == 1 && reads_out_of_step < 10) {
        reads_out_of_step++;
        headless_mouse_packet(BUTTON_NONE, 1, 0);
        p = read_pointer();
    }
    EXPECT_GE(reads_out_of_step, 1);
    EXPECT_LE(reads_out_of_step, 5);
    EXPECT_EQ(pointer.button_state, BUTTON_NONE);

    // In step again: packets move the pointer from where it is.
    // The misframed bytes have thrown the accumulator to the lower left corner, where it is held.
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 191);
    headless_mouse_packet(BUTTON_LEFT, 3, -2);
    const PointerPosition next = read_pointer();
    EXPECT_EQ(pointer.button_state, BUTTON_LEFT);
    EXPECT_EQ(next.x, 4);
    EXPECT_EQ(next.y, 189);
}

TEST_F(EngineTest, JoystickGivesButtonsAndRawCounts) {
    struct Case {
        bool b1, b2;
        uint8_t code;
    };
    for (Case c : {Case{false, false, BUTTON_NONE}, Case{true, false, BUTTON_LEFT},
                   Case{false, true, BUTTON_RIGHT}, Case{true, true, BUTTON_LEFT}}) {
        SCOPED_TRACE(testing::Message() << c.b1 << c.b2);
        headless_joystick(400, 250, c.b1, c.b2); // beyond the mouse's edges: not clamped
        expect_position(read_pointer(), 400, 250);
        EXPECT_EQ(pointer.button_state, c.code);
        EXPECT_EQ(pointer.pointer_y, 250);
    }
}

TEST_F(EngineTest, RemovingAMouseThatWasNeverInstalledChangesNothing) {
    remove_mouse();
    EXPECT_EQ(pointer.mouse_present, 0);
    EXPECT_FALSE(headless_mouse_running());
    headless_mouse_bytes({0x83, 0x05, 0x00, 0x00, 0x00});
    headless_joystick(10, 20, false, false);
    expect_position(read_pointer(), 10, 20); // the joystick is read; mouse bytes are not taken
    EXPECT_EQ(pointer.button_state, BUTTON_NONE);
}
