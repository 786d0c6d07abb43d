-- The loading screen: every loading frame it draws its sprites and a caption, lays the caption
-- out again, moves a sprite, hit-tests a sprite whose texture the blur case blurs, does the
-- case's own part when it has one (Loading/Case.lua, from cases/screen/), and logs a mark that
-- the runner timestamps as the line reaches the log.
GameStateSystem():RunScript('Loading/Hooks.lua')
GameStateSystem():RunScript('Loading/Case.lua')

GameStateSystem():RunScript('Fonts/DemoFont.lua')
local font = Font() font:SetName('Fonts/Demo.bin') font:SetAscii(DemoFont.characters)
font:SetTexture('Fonts/Demo.png')
Caption = Text() Caption:SetFont('Fonts/Demo.bin') Caption:SetPosition(10, 20)
Caption:SetAsciiText('AB0') Caption:Show()

Hit = Sprite() Hit:SetName('LoadGap.Hit') Hit:SetTexture('Loading/Big.png') Hit:SetFullTextureRect()
Hit:SetPosition(400, 300) Hit:Show()
Mover = Sprite() Mover:SetName('LoadGap.Mover') Mover:SetTexture('Loading/Small.png') Mover:SetFullTextureRect()
Mover:Show()

Frames = 0
Hits = 0

function Loading.Update()
  Frames = Frames + 1
  Caption:SetAsciiText('AB' .. (Frames % 100))
  Mover:SetPosition(Frames % 500, 100)
  Hits = Hits + Hit:IsAlphaCollided(400 + Frames % 50, 300)
  if CaseFrame then CaseFrame() end
  Debugger():ShowValue('LOADGAP FRAME', Frames)
end
