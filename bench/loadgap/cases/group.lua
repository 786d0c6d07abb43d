-- Moves a group of 20,000 members 60 times.
local group = SpriteGroup() group:SetName('LoadGap.Group')
Members = {}
for k = 1, 20000 do
  local s = Sprite() s:SetName('LoadGap.Member.' .. k) s:SetPosition(k % 800, k % 600)
  group:AddSprite('LoadGap.Member.' .. k)
  Members[k] = s
end
for k = 1, 60 do group:SetPosition(k, k % 7) end
GameStateSystem():RunScript('Scripts/Finish.lua')
