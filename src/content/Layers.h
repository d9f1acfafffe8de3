#pragma once
// Physics layers of the authored world and the collision matrix between them.
namespace Quellora::content {

inline constexpr int kLayerDefault = 0;
inline constexpr int kLayerVirus = 8;
inline constexpr int kLayerWall = 9;
inline constexpr int kLayerFloor = 10;
inline constexpr int kLayerPlayer = 11;
inline constexpr int kLayerBlade = 12;
// Cut pieces of a virus.
inline constexpr int kLayerPiece = 13;
// Blood and bubbles.
inline constexpr int kLayerEffect = 14;
// A virus's shield bubble: met by the blade only, so floor, walls and the
// character meet the virus's body.
inline constexpr int kLayerShield = 15;

// Viruses touch only the walls, the floor, the character and the blade (not one
// another, or two neighbours would knock each other's drift about); pieces and
// effects only ever meet the floor below the screen.
void SetUpCollisionMatrix();

}  // namespace Quellora::content
