-- Lays out long texts: ten texts and ten text rectangles of about 4,000 characters each.
GameStateSystem():RunScript('Fonts/DemoFont.lua')
local font = Font() font:SetName('Fonts/Demo.bin') font:SetAscii(DemoFont.characters)
font:SetTexture('Fonts/Demo.png')
local long = ''
for k = 1, 700 do long = long .. ((k % 3 == 0) and 'Abba ' or 'cab ') end
Kept = {}
for k = 1, 10 do
  local t = Text() t:SetFont('Fonts/Demo.bin') t:SetPosition(0, k * 10) t:SetAsciiText(long .. k)
  local r = TextRect() r:SetFont('Fonts/Demo.bin') r:SetSize(600, 4000) r:SetAsciiText(long .. k)
  Kept[#Kept + 1] = t Kept[#Kept + 1] = r
end
GameStateSystem():RunScript('Scripts/Finish.lua')
