-- Loads six 2048x2048 textures.
Kept = {}
for k = 1, 6 do
  local s = Sprite() s:SetName('LoadGap.Huge.' .. k) s:SetTexture('Loading/Huge' .. k .. '.png')
  s:SetFullTextureRect()
  Kept[k] = s
end
GameStateSystem():RunScript('Scripts/Finish.lua')
