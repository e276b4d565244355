// What the renderer says to the device, as the fake device logs it in
// Direct3D's names, against the committed logs in tests/logs/: one draw per
// flush, none for an empty one, and the fog switch; and the fake device's
// counting mode, which the benchmarks draw through.
#include "render/device_fog.h"
#include "render/vertex_batch.h"

#include "render/tests/fake_device_fixture.h"
#include "tools/testing/golden_files.h"

#include <algorithm>

namespace {

using DeviceCallLog = FakeDeviceTest;

void Quad(VertexBatch& batch, uint32_t clipByte) {
  batch.BeginPolygon(clipByte);
  batch.AddScreenVertex(Vec3{10, 10, 1});
  batch.AddScreenVertex(Vec3{50, 10, 1});
  batch.AddScreenVertex(Vec3{50, 50, 1});
  batch.AddScreenVertex(Vec3{10, 50, 1});
}

TEST_F(DeviceCallLog, OneDrawPerFlushAndTheFogSwitch) {
  VertexBatch& batch = GlobalVertexBatch;
  platform::Device3D& device = rig.device();
  device.BeginScene();
  batch.Flush();  // nothing queued: no draw
  Quad(batch, 0x3F);
  batch.BeginPolygon(0);
  batch.AddVertex(Vec4{0, 0, 0.5f, 1});
  batch.AddVertex(Vec4{5, 0, 0.5f, 1});
  batch.AddVertex(Vec4{0, 5, 0.5f, 1});
  batch.Flush();
  SetFog(true, 0xFF808080u, 0.995f, 1.0f);
  Quad(batch, 0);
  batch.Flush();
  SetFog(false, 0, 0, 0);
  batch.Flush();
  device.EndScene();

  EXPECT_EQ(std::count_if(Calls().begin(), Calls().end(),
                          [](const std::string& line) { return line.rfind("DrawPrimitive", 0) == 0; }),
            2);
  EXPECT_EQ(batch.accumulatedClipBits, 0u);
  const std::string problem = CheckGoldenLog("render/tests/logs/flush_and_fog.log", Calls());
  EXPECT_TRUE(problem.empty()) << problem;
}

TEST_F(DeviceCallLog, SetTransformIsRecorded) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(rig.device().SetTransform(platform::TS_PROJECTION, identity), platform::DD_OK);
  EXPECT_EQ(rig.device().SetTransform(9, identity), platform::DDERR_INVALIDPARAMS);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0], "SetTransform PROJECTION 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1");
}

TEST_F(DeviceCallLog, CountingModeKeepsOnlyCounts) {
  platform::Device3D& device = rig.device();
  platform::fake::SetDeviceCounting(true);
  device.BeginScene();
  device.SetRenderState(platform::RS_ZWRITEENABLE, 0);
  device.SetTextureStageState(0, platform::TSS_COLOROP, platform::TOP_MODULATE);
  device.SetTexture(0, nullptr);
  device.SetViewport(platform::ViewportRect{});
  device.Clear(nullptr, 0, 0x3, 0, 1.0f);
  VertexBatch& batch = GlobalVertexBatch;
  Quad(batch, 0);
  batch.Flush();
  Quad(batch, 0);
  Quad(batch, 0);
  batch.Flush();
  device.EndScene();
  const platform::fake::DeviceCallCounts counts = platform::fake::DeviceCounts();
  EXPECT_EQ(counts.scenes, 1u);
  EXPECT_EQ(counts.renderStates, 1u);
  EXPECT_EQ(counts.stageStates, 1u);
  EXPECT_EQ(counts.textures, 1u);
  EXPECT_EQ(counts.viewports, 1u);
  EXPECT_EQ(counts.clears, 1u);
  EXPECT_EQ(counts.drawCalls, 2u);
  EXPECT_EQ(counts.drawVertices, 18u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(Draws().empty());
  // The states are kept all the same.
  uint32_t z = 1;
  device.GetRenderState(platform::RS_ZWRITEENABLE, &z);
  EXPECT_EQ(z, 0u);
  // Switching back zeroes the counts and records again.
  platform::fake::SetDeviceCounting(false);
  EXPECT_EQ(platform::fake::DeviceCounts().drawCalls, 0u);
  device.BeginScene();
  EXPECT_EQ(Calls().size(), 1u);
}

}  // namespace
