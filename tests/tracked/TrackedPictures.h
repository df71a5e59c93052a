#pragma once
// The printed picture as a phone on a W x H screen photographs it held close: the picture fills the
// part of the screen that the colour detector's frame copy takes, on the light border of the bands it
// leaves out. The tracker demo's 540 x 960 photo is committed (TrackedAssetsTest); tests draw
// smaller ones.
#include "ar/ArAssetPictures.h"

namespace lotus::test {

inline Picture PortraitReferencePhoto(int kW, int kH) {
  const Picture ref = test::ReferencePicture();
  constexpr int kBorderX = 150, kBorderY = 200;
  const int kInnerW = kW - 2 * kBorderX, kInnerH = kH - 2 * kBorderY;
  Picture p(kW, kH, Color32{225, 222, 215, 255});
  // A little darker than printed; no sensor noise, which would make the file a hundred times larger.
  for (int y = 0; y < kInnerH; ++y)
    for (int x = 0; x < kInnerW; ++x) {
      const Color32 s = ref.at(x * ref.width / kInnerW, y * ref.height / kInnerH);
      p.at(x + kBorderX, y + kBorderY) = {test::ToByte(s.r * 0.88f), test::ToByte(s.g * 0.88f), test::ToByte(s.b * 0.88f), 255};
    }
  return p;
}

}  // namespace lotus::test
