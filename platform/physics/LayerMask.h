#pragma once
// Layer masks: bit n selects layer n (0 to 31); -1 selects every layer.
namespace lotus {

// A layer outside 0..31 is in no mask, not even -1: no bit can name it.
inline bool LayerInMask(int layer, int mask) {
  if (layer < 0 || layer > 31) return false;
  return ((static_cast<unsigned>(mask) >> static_cast<unsigned>(layer)) & 1u) != 0;
}

}  // namespace lotus
