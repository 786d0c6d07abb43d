-- One round of the calls on objects both sides reach, shared by both sides: Objects(side, i)
-- with side 1 for the loading screen and 2 for the loading state, i the side's running count.
-- The loading screen makes the drawn objects (MakeObjects); each side binds them by name
-- (BindObjects) before its rounds.
function MakeObjects()
  Kept = {}
  for k = 1, 2 do
    local c = Sprite() c:SetName('Objects.Cursor.' .. k) c:SetTexture('Loading/Tex' .. k .. '.png')
    c:SetFullTextureRect()
    local m = Sprite() m:SetName('Objects.Member.' .. k) m:SetTexture('Loading/Tex3.png')
    m:SetFullTextureRect() m:SetPosition(0, 3 - k) m:Show()
    local a = Sprite() a:SetName('Objects.Animated.' .. k) a:SetTexture('Loading/Tex' .. k .. '.png')
    a:SetFullTextureRect() a:SetPosition(50 * k, 60) a:Show()
    Kept[#Kept + 1] = c Kept[#Kept + 1] = m Kept[#Kept + 1] = a
  end
  local slide = Animation() slide:SetName('Objects.Slide')
  slide:BeginKey(0) slide:AddTranslate(0, 0) slide:EndKey()
  slide:BeginKey(1) slide:AddTranslate(100, 40) slide:EndKey()
  GameStateSystem():RunScript('Fonts/DemoFont.lua')
  local font = Font() font:SetName('Fonts/Demo.bin') font:SetAscii(DemoFont.characters)
  font:SetTexture('Fonts/Demo.png')
  Caption = Text() Caption:SetFont('Fonts/Demo.bin') Caption:SetPosition(10, 20)
  Caption:SetAsciiText('AB0') Caption:Show()
  PropertySystem():SetValue('Objects.Caption', Caption:GetName())
end

function BindObjects(side)
  local other = 3 - side
  GUISystem():SetCursor('Objects.Cursor.' .. side)
  Mesh = DistortionMesh() Mesh:SetName('Objects.Mesh') Mesh:SetTexture('Loading/Tex3.png')
  Mesh:SetupMesh(2, 2) Mesh:SetTextureRect(0, 0, 48, 25) Mesh:Show()
  Group = SpriteGroup() Group:SetName('Objects.Group.' .. side) Group:AddSprite('Objects.Member.' .. side)
  OtherMember = Sprite() OtherMember:SetName('Objects.Member.' .. other)
  Player = AnimationPlayer() Player:SetName('Objects.Player.' .. side)
  Player:SetSprite('Objects.Animated.' .. side) Player:SetAnimation('Objects.Slide')
  if side == 2 then
    Character = Sprite() Character:SetName(PropertySystem():GetValue('Objects.Caption') .. '.character.1')
  end
end

function Objects(side, i)
  local gui = GUISystem()
  if i % 5 == 0 then gui:SetCursor('Objects.Cursor.' .. side) end
  gui:CursorSetNumAnimatedFrames(2 + i % 3)
  gui:CursorSetStartAnimationFrame(i % 2)
  gui:CursorSetAnimationSpeed(1 + i % 2)
  gui:CursorPlay()
  if i % 3 == 0 then gui:CursorPause() end
  if i % 7 == 0 then gui:CursorStop() gui:CursorPlay() end
  Mesh:SetupMesh(2 + (i + side) % 5, 2 + i % 4)
  Mesh:SetDisplacement(1, 1, side, i % 50, 0)
  Mesh:SetTexture('Loading/Tex' .. ((i + side) % 3 + 1) .. '.png')
  Mesh:SetColor(side * 100, i % 256, 0, 255)
  Mesh:SetPosition(side * 100 + i % 300, side * 100)
  Mesh:Show()
  Group:SetPosition(side * 7, 0)
  Group:SetPosition(0, 0)
  OtherMember:SetPosition(side * 100 + i % 300, side)
  Player:Play() Player:Update(0.01 * (i % 7)) Player:UpdateForce(0) Player:Stop()
  if side == 2 then Character:SetPosition(100 + i % 300, 2) end
  if i % 10 == 0 then gui:EnableSystemCursor(i % 40 == 0 and 1 or 0) end
  if i % 50 == 0 then gui:SetScreenSettings(32, 800, 600, 1, i % 100 == 0 and 1 or 0) end
end
